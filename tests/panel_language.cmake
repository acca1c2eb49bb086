# The English translation, over the window and its boxes; it reads the
# translation file itself to find texts left unfinished.
lpt_add_qt_test(test_panel_language test_language.cpp)
target_compile_definitions(test_panel_language PRIVATE
  PROJECT1_TS_FILE="${PROJECT_SOURCE_DIR}/translations/project1_en.ts")
