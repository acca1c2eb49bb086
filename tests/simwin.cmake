# The simulator window and its plain parts: the sample record, decimation,
# CSV, the command-line options.
lpt_add_qt_test(test_simwin
  stepped_clock.h
  csv_reader.h
  sample_csv_reader.h
  test_simwin.cpp
  test_simwin_parts.cpp)
target_link_libraries(test_simwin PRIVATE simwin)
# The tracking-quality figures: plain arithmetic, no window.
lpt_add_test(test_trackingquality test_trackingquality.cpp)
target_link_libraries(test_trackingquality PRIVATE simwin)
# The strip chart's plain parts and the widget over a filled record.
lpt_add_test(test_chartparts test_chartscale.cpp test_columnbuckets.cpp test_recordcolumns.cpp)
target_link_libraries(test_chartparts PRIVATE simwin)
lpt_add_qt_test(test_stripchart test_stripchart.cpp)
target_link_libraries(test_stripchart PRIVATE simwin)
