# What `cmake --install` lays out (a Linux desktop program under any prefix) and the Debian package
# that `cpack -G DEB` makes of the same tree.
include(GNUInstallDirs)

set(ZENTROVA_APP_ID org.zentrova.Zentrova)
if(TARGET zentrova)
  # The window's class, which the desktop entry names, so that the desktop shows the window as this program.
  target_compile_definitions(zentrova PRIVATE ZENTROVA_APP_ID="${ZENTROVA_APP_ID}")
endif()
set(ZENTROVA_DIST ${CMAKE_SOURCE_DIR}/dist)

foreach(program zentrova zentrova-cli)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
if(TARGET zentrova-gtk-requesters)
  install(TARGETS zentrova-gtk-requesters LIBRARY DESTINATION ${ZENTROVA_MODULE_DESTINATION})
endif()
# The programs find this copy relative to their own folder, so the two destinations go together.
install(FILES ${CMAKE_SOURCE_DIR}/Zentrova.ini DESTINATION ${CMAKE_INSTALL_DATADIR}/zentrova)

# The user's part of the README, and the licences in the form Debian keeps them (the programs carry
# the DejaVu font, which has a licence of its own).
set(user_readme ${CMAKE_BINARY_DIR}/doc/README.md)
add_custom_command(OUTPUT ${user_readme}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_SOURCE_DIR}/README.md -DOUTPUT=${user_readme}
          -P ${CMAKE_SOURCE_DIR}/cmake/UserReadme.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/cmake/UserReadme.cmake
  COMMENT "Generating the installed README")
add_custom_target(zentrova_readme ALL DEPENDS ${user_readme})
install(FILES ${user_readme} DESTINATION ${CMAKE_INSTALL_DOCDIR})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
file(READ ${CMAKE_SOURCE_DIR}/LICENSE licence)
string(FIND "${licence}" "Permission is hereby granted" permission)
string(SUBSTRING "${licence}" ${permission} -1 licence)
string(STRIP "${licence}" licence)
# A paragraph of a copyright file: every line indented by one blank, an empty line as " .".
string(REPLACE "\n" "\n " ZENTROVA_LICENSE_PARAGRAPHS " ${licence}")
string(REPLACE "\n \n" "\n .\n" ZENTROVA_LICENSE_PARAGRAPHS "${ZENTROVA_LICENSE_PARAGRAPHS}")
configure_file(${ZENTROVA_DIST}/copyright.in ${CMAKE_BINARY_DIR}/doc/copyright @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/doc/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(FILES ${ZENTROVA_DIST}/${ZENTROVA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZENTROVA_DIST}/${ZENTROVA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${ZENTROVA_DIST}/zentrova-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME zentrova.xml)
install(FILES ${ZENTROVA_DIST}/zentrova-cli.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME zentrova-cli)

# Icons: the SVG is the source; the PNG sizes are rendered from it at build time.
set(icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${ZENTROVA_DIST}/zentrova.svg DESTINATION ${icons}/scalable/apps RENAME ${ZENTROVA_APP_ID}.svg)
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
  set(rendered)
  foreach(size 48 256)
    set(png ${CMAKE_BINARY_DIR}/icons/${size}/${ZENTROVA_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${ZENTROVA_DIST}/zentrova.svg
      DEPENDS ${ZENTROVA_DIST}/zentrova.svg
      COMMENT "Rendering the ${size} pixel icon")
    list(APPEND rendered ${png})
    install(FILES ${png} DESTINATION ${icons}/${size}x${size}/apps)
  endforeach()
  add_custom_target(zentrova_icons ALL DEPENDS ${rendered})
else()
  message(WARNING "rsvg-convert not found (Debian package librsvg2-bin; scripts/install-deps): "
                  "only the scalable icon is installed")
endif()

# Manual pages, compressed as Debian ships them.
set(pages)
foreach(page zentrova.1 zentrova-cli.1)
  set(gz ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9 -n -c ${ZENTROVA_DIST}/man/${page} > ${gz}
    DEPENDS ${ZENTROVA_DIST}/man/${page}
    COMMENT "Compressing the manual page ${page}")
  list(APPEND pages ${gz})
endforeach()
add_custom_target(zentrova_manuals ALL DEPENDS ${pages})
install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Everything the install lays out and nothing else (no tests, benchmarks or tools): built by
# `cmake --build BUILD --target zentrova_installed`, and by cpack before it installs, in parallel and
# with a line of progress. cpack itself would build every target first, one job at a time.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
add_custom_target(zentrova_installed)
foreach(target zentrova zentrova-cli zentrova-gtk-requesters zentrova_readme zentrova_icons zentrova_manuals)
  if(TARGET ${target})
    add_dependencies(zentrova_installed ${target})
  endif()
endforeach()
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
set(ZENTROVA_PACKAGE_JOBS ${cores} CACHE STRING "Parallel jobs of the build that cpack runs")
configure_file(${CMAKE_SOURCE_DIR}/cmake/PackageBuild.cmake.in ${CMAKE_BINARY_DIR}/PackageBuild.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/PackageBuild.cmake)

# The Debian package; the library dependencies come from the binaries themselves, but for SDL_ttf.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zentrova)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for the levels of Commander Keen and related DOS tile games")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Zentrova shows the level files of the Commander Keen Vorticons games and
their relatives (.CK1 .CK2 .CK3 .SLO .NIN .DD2 .ROV .HOV) with the game's own
tiles and sprites, and exports levels, tilesets and every graphic of the game
as PNG pictures. zentrova-cli does the same loading and exports without a
window, for batch work.")
set(ZENTROVA_PACKAGE_MAINTAINER "Zentrova developers" CACHE STRING "Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT ${ZENTROVA_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened at run time, so no binary names it: the oldest release with every function the text uses.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-ttf-2.0-0 (>= 2.0.15)")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)

# The check of the installed tree and of the package (a few seconds).
add_test(NAME install_tree_and_package
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/check_install.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
