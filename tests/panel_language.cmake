# The English translation, over the window and its boxes; it reads the
# translation file itself to find texts left unfinished.
lpt_add_qt_test(test_panel_language test_language.cpp)
target_compile_definitions(test_panel_language PRIVATE
  PROJECT1_TS_FILE="${PROJECT_SOURCE_DIR}/translations/project1_en.ts")
target_link_libraries(test_panel_language PRIVATE project1app)
target_compile_definitions(test_panel_language PRIVATE
  FAILING_START_PROGRAM="$<TARGET_FILE:project1_failing_start>")
add_dependencies(test_panel_language project1_failing_start)
target_link_libraries(test_panel_language PRIVATE simwin)
# The CSV save dialogs of both windows.
target_sources(test_panel_language PRIVATE test_csvsavedialog.cpp)
