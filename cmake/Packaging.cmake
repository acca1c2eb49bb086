# Installation on Linux and the Debian package.
#
# `cmake --install build` puts the program, its menu entry, its icons, its
# manual page and its documents under the GNU directory layout; `cpack -G
# DEB` (or the `package` target) wraps the same tree into a Debian package.
# The sources of every installed file other than the program are in
# packaging/.

include(GNUInstallDirs)

set(PROJECT1_PACKAGE_NAME project1)
set(PROJECT1_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(PROJECT1_PACKAGING_OUT ${PROJECT_BINARY_DIR}/packaging)
set(PROJECT1_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${PROJECT1_PACKAGE_NAME})
# The icon theme's usual bitmap sizes; the SVG serves every other size.
set(PROJECT1_ICON_SIZES 16 22 24 32 48 64 128 256)
set(PROJECT1_MAINTAINER "Project1 developers <project1@example.org>"
    CACHE STRING "Maintainer named in the Debian package and its changelog")

# Directories made by the install step get the modes Debian expects,
# whatever the umask of whoever builds the package.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Debian wants manual pages and changelogs compressed with gzip -9n: no name
# and no time stamp in the header, so that a rebuild gives the same bytes.
find_program(PROJECT1_GZIP gzip REQUIRED)

configure_file(${PROJECT1_PACKAGING_DIR}/Project1.1.in ${PROJECT1_PACKAGING_OUT}/Project1.1 @ONLY)
configure_file(${PROJECT1_PACKAGING_DIR}/changelog.in ${PROJECT1_PACKAGING_OUT}/changelog @ONLY)
set(PROJECT1_COMPRESSED)
foreach(name Project1.1 changelog)
  add_custom_command(OUTPUT ${PROJECT1_PACKAGING_OUT}/${name}.gz
    COMMAND ${PROJECT1_GZIP} -9n -c ${PROJECT1_PACKAGING_OUT}/${name} > ${PROJECT1_PACKAGING_OUT}/${name}.gz
    DEPENDS ${PROJECT1_PACKAGING_OUT}/${name}
    VERBATIM)
  list(APPEND PROJECT1_COMPRESSED ${PROJECT1_PACKAGING_OUT}/${name}.gz)
endforeach()

# The bitmaps are rendered from the SVG at build time when rsvg-convert is
# there (librsvg2-bin); without it only the scalable icon is installed.
find_program(PROJECT1_RSVG_CONVERT rsvg-convert)
set(PROJECT1_ICONS)
if(PROJECT1_RSVG_CONVERT)
  foreach(size ${PROJECT1_ICON_SIZES})
    set(png ${PROJECT1_PACKAGING_OUT}/icons/${size}x${size}/project1.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT1_PACKAGING_OUT}/icons/${size}x${size}
      COMMAND ${PROJECT1_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${PROJECT1_PACKAGING_DIR}/project1.svg
      DEPENDS ${PROJECT1_PACKAGING_DIR}/project1.svg
      VERBATIM)
    list(APPEND PROJECT1_ICONS ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
else()
  message(WARNING "rsvg-convert not found: only the scalable icon is installed (install librsvg2-bin)")
endif()
add_custom_target(project1_install_files ALL DEPENDS ${PROJECT1_COMPRESSED} ${PROJECT1_ICONS})

install(TARGETS Project1 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Two menu entries: real hardware, and the simulated port for a computer
# without one.
install(FILES ${PROJECT1_PACKAGING_DIR}/project1.desktop ${PROJECT1_PACKAGING_DIR}/project1-simulator.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT1_PACKAGING_DIR}/project1.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT1_PACKAGING_OUT}/Project1.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT1_PACKAGING_DIR}/copyright ${PROJECT1_PACKAGING_OUT}/changelog.gz
        DESTINATION ${PROJECT1_DOC_DIR})
# The pictures the README shows, where its links (docs/...) find them.
install(FILES ${PROJECT_SOURCE_DIR}/docs/wiring.png ${PROJECT_SOURCE_DIR}/docs/screenshot.png
              ${PROJECT_SOURCE_DIR}/docs/screenshot-en.png ${PROJECT_SOURCE_DIR}/docs/screenshot-wine.png
              ${PROJECT_SOURCE_DIR}/docs/screenshot-wine-en.png
        DESTINATION ${PROJECT1_DOC_DIR}/docs)
# The lab worksheets and the Russian user's guide, beside the pictures (the
# guide shows the wiring); the program shows the same files built in (F1).
install(FILES ${PROJECT_SOURCE_DIR}/docs/lab-ru.md ${PROJECT_SOURCE_DIR}/docs/lab-en.md
              ${PROJECT_SOURCE_DIR}/docs/guide-ru.md
        DESTINATION ${PROJECT1_DOC_DIR}/docs)

# The Debian package. Its run-time dependencies are worked out by
# dpkg-shlibdeps from the program's libraries; Qt's platform plugins are
# loaded at run time, so dpkg-shlibdeps cannot see them, and the library
# that needs them only recommends them: without them the window cannot open.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT1_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "Project1 developers")
set(CPACK_PACKAGE_CONTACT "${PROJECT1_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "control panel of an automatic tracking loop on a parallel port")
set(CPACK_PACKAGE_DESCRIPTION
    "Project1 is a teaching example of an automatic tracking system. It puts an
8-bit code on the data lines of a PC parallel port, where an external DAC
turns it into a voltage, reads two sensor lines on the port's status
register, steps the code up or down until the sensors agree, shows the
drift from a captured reference and logs every code change.
.
With --simulate it runs on a simulated port with a small plant behind it,
so that the loop can be tried without hardware. The port is reached
through the kernel's ppdev driver without root rights: join the group
that owns /dev/parport* (usually lp) and unload the lp printer module.
The window's texts are Russian; an English translation is built in.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PROJECT1_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# qt6-translations-l10n: Qt's own texts (context menus, file dialog, box
# buttons) in the window's language.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation | fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
