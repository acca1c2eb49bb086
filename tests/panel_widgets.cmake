# Widget tests need a QApplication: their programs share one entry, which
# creates it on the offscreen platform.
find_package(Qt6 REQUIRED COMPONENTS Test)

add_library(qt_test_main STATIC qt_test_main.cpp)
target_link_libraries(qt_test_main PUBLIC panel GTest::gtest Qt6::Widgets)

function(lpt_add_qt_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE qt_test_main panel GTest::gtest GTest::gmock Qt6::Test)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

lpt_add_qt_test(test_panel_widgets
  test_strtoint.cpp
  test_gauge.cpp
  test_lampbutton.cpp
  test_errorbox.cpp
  test_segmentring.cpp
  test_csvsaver.cpp
  csv_save.h)
