# The control panel window, driven offscreen over the simulated ports. The
# programs share the widget tests' entry (qt_test_main, panel_widgets.cmake).
lpt_add_qt_test(test_panel_form
  form_fixture.h
  test_form_window.cpp
  test_form_code.cpp
  test_form_monitor.cpp
  test_form_spinedit.cpp
  test_form_tracking.cpp
  test_form_drift.cpp
  test_form_input.cpp
  test_form_drawing.cpp
  test_form_plant.cpp
  csv_reader.h
  stepped_clock.h)

# The program's command line and start, run as separate processes: the
# program itself and the same program over a port access that never opens.
add_executable(project1_failing_start failing_start_main.cpp)
target_link_libraries(project1_failing_start PRIVATE project1app)
lpt_add_qt_test(test_program test_program.cpp)
target_link_libraries(test_program PRIVATE project1app)
target_compile_definitions(test_program PRIVATE
  PROGRAM="$<TARGET_FILE:Project1>"
  FAILING_START_PROGRAM="$<TARGET_FILE:project1_failing_start>")
add_dependencies(test_program Project1 project1_failing_start)

# Every simulated-port example of the README and the manual page, from a
# fresh start on a stepped clock.
lpt_add_qt_test(test_examples test_examples.cpp form_fixture.h stepped_clock.h csv_reader.h sample_csv_reader.h)
target_link_libraries(test_examples PRIVATE project1app)
target_compile_definitions(test_examples PRIVATE
  README_FILE="${PROJECT_SOURCE_DIR}/README.md"
  MANUAL_PAGE_FILE="${PROJECT_SOURCE_DIR}/packaging/Project1.1.in")
# On Linux, the program over a faked kernel whose port named by --port does
# not open.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  add_executable(project1_mapped_start mapped_start_main.cpp fake_kernel.h)
  target_link_libraries(project1_mapped_start PRIVATE project1app)
  target_compile_definitions(test_program PRIVATE
    MAPPED_START_PROGRAM="$<TARGET_FILE:project1_mapped_start>")
  add_dependencies(test_program project1_mapped_start)
endif()
