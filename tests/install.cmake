# The installed tree and the Debian package, checked by shell scripts over
# the finished build: they install into throw-away folders only.
foreach(check install package)
  add_test(NAME install_${check}
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/install/check_${check}.sh ${PROJECT_BINARY_DIR})
  set_tests_properties(install_${check} PROPERTIES LABELS install TIMEOUT 600)
endforeach()
