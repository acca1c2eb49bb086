# The English translation of the program's texts, included by app/'s
# CMakeLists.txt: translations/project1_en.ts is compiled by lrelease at
# build time and built into the program's wiring library (project1app) as
# :/i18n/project1_en.qm.
#
# When a text changes, refresh the .ts with `cmake --build build --target
# update_translations` (lupdate over the folders below and the program
# entry), translate what it marks unfinished, and commit the .ts.
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)

set(PROJECT1_TS_FILES ${PROJECT_SOURCE_DIR}/translations/project1_en.ts)
# Every folder whose code or forms hold texts that the user sees.
set(PROJECT1_TRANSLATED_FOLDERS common record panel simwin app)
set(PROJECT1_TRANSLATED_SOURCES ${PROJECT_SOURCE_DIR}/Project1.cpp)
foreach(folder ${PROJECT1_TRANSLATED_FOLDERS})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.h ${PROJECT_SOURCE_DIR}/${folder}/*.ui)
  list(APPEND PROJECT1_TRANSLATED_SOURCES ${found})
endforeach()

# No source locations in the .ts: it then changes only when a text does.
qt_add_lupdate(project1app
  TS_FILES ${PROJECT1_TS_FILES}
  SOURCES ${PROJECT1_TRANSLATED_SOURCES}
  OPTIONS -no-obsolete -locations none)
qt_add_lrelease(project1app
  TS_FILES ${PROJECT1_TS_FILES}
  QM_FILES_OUTPUT_VARIABLE PROJECT1_QM_FILES)
qt_add_resources(project1app project1_translations
  PREFIX /i18n
  BASE ${CMAKE_CURRENT_BINARY_DIR}
  FILES ${PROJECT1_QM_FILES})
