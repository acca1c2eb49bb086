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
  test_form_plant.cpp
  stepped_clock.h)
