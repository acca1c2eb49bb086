# The program itself for Windows: Project1.exe with its icon and version
# resource, cross-built with mingw-w64 against a Qt for Windows prefix
# (scripts/build-qt-windows.sh). Included by the top level when
# PROJECT1_WINDOWS_PROGRAM is on; scripts/package-windows.sh configures it:
#
#   <prefix>/bin/qt-cmake -S . -B build-winapp -G Ninja -DPROJECT1_WINDOWS_PROGRAM=ON
#       -DQT_CHAINLOAD_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DBUILD_TESTING=OFF
#
# The test suites are not built here: the native build runs them, and the
# port-only Windows build runs the Windows port layer's under Wine.
if(NOT (WIN32 AND CMAKE_CROSSCOMPILING))
  message(FATAL_ERROR "PROJECT1_WINDOWS_PROGRAM is for the Windows cross build: "
                      "configure with Qt for Windows' qt-cmake and cmake/mingw-w64.cmake")
endif()

# The toolchain links its test programs statically, so that Wine needs no
# mingw DLLs to start them. The program cannot be: Qt's DLLs import the C++
# run-time DLL, and the program must share that one run-time with them
# (one heap, one set of exception tables). The zip ships the run-time DLLs.
string(REPLACE "-static" "" CMAKE_EXE_LINKER_FLAGS "${CMAKE_EXE_LINKER_FLAGS}")

# Icon and version information, read by Explorer and the file's properties.
# packaging/project1.ico is made from packaging/project1.svg (see its note
# in the README's build section).
enable_language(RC)
string(REPLACE "." "," PROJECT1_VERSION_COMMAS "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
set(PROJECT1_ICON_FILE ${PROJECT_SOURCE_DIR}/packaging/project1.ico)
configure_file(${PROJECT_SOURCE_DIR}/packaging/project1.rc.in ${CMAKE_CURRENT_BINARY_DIR}/project1.rc @ONLY)
target_sources(Project1 PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/project1.rc)
set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/project1.rc APPEND PROPERTY OBJECT_DEPENDS ${PROJECT1_ICON_FILE})

# Project1.com, the console companion that cmd and PowerShell start for
# "Project1" (app/console_companion_win32.c): plain Win32 and the C
# run-time, linked statically, so that it needs no DLL of its own.
enable_language(C)
add_executable(Project1Console ${PROJECT_SOURCE_DIR}/app/console_companion_win32.c)
set_target_properties(Project1Console PROPERTIES OUTPUT_NAME Project1 SUFFIX ".com")
target_link_options(Project1Console PRIVATE -static)
