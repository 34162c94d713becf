# What an installation holds and the Debian package made of it by CPack. The icons, manual pages
# and shell completion are made at build time from the drawing and from the programs themselves,
# so they cannot drift from what the programs do.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(HELP2MAN help2man REQUIRED)
find_program(GZIP gzip REQUIRED)
include(GNUInstallDirs)

set(VANTO_APP_ID "org.orka.vanto") # the desktop entry's, the metadata's and the icon's name
# The addresses and the licence of the distribution.
set(VANTO_HOMEPAGE "https://example.org/vanto/" CACHE STRING "The program's web page")
set(VANTO_SCREENSHOT "https://example.org/vanto/vanto-main.png" CACHE STRING "Address of the screenshot")
set(VANTO_MAINTAINER "VANTO team <vanto@example.org>" CACHE STRING "Maintainer of the package")
set(VANTO_DEVELOPER "VANTO team")
set(VANTO_COPYRIGHT "2027 The VANTO developers")
set(VANTO_LICENSE "LicenseRef-proprietary" CACHE STRING "SPDX licence of the program")
set(VANTO_LICENSE_TEXT "All rights reserved; distributed to the users of the database." CACHE STRING
    "Licence text of the copyright file")
set(VANTO_RELEASE_DATE "2027-01-04")
execute_process(COMMAND date -u -R -d "${VANTO_RELEASE_DATE} 12:00" OUTPUT_VARIABLE VANTO_RELEASE_DATE_RFC2822
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

set(pkg_src ${CMAKE_SOURCE_DIR}/packaging)
# The programs run at build time; in a sanitizer build their leak report at exit is not this step's.
set(run_built ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0)
set(pkg_out ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${pkg_out}/icons)
set(pkg_doc ${CMAKE_INSTALL_DOCDIR})

# The icon: the drawing, and a picture per usual size, also the window icon (resource :/icons).
set(icon_pngs)
foreach(size IN ITEMS 16 22 24 32 48 64 128 256)
  set(png ${pkg_out}/icons/${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${pkg_src}/vanto.svg
    DEPENDS ${pkg_src}/vanto.svg VERBATIM)
  list(APPEND icon_pngs ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${VANTO_APP_ID}.png)
endforeach()
install(FILES ${pkg_src}/vanto.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${VANTO_APP_ID}.svg)
target_compile_definitions(vanto PRIVATE VANTO_APP_ID="${VANTO_APP_ID}")
qt_add_resources(vanto_ui program_icon PREFIX /icons BASE ${pkg_out}/icons FILES ${icon_pngs})

# The desktop entry and the AppStream metadata.
configure_file(${pkg_src}/vanto.desktop.in ${pkg_out}/${VANTO_APP_ID}.desktop @ONLY)
configure_file(${pkg_src}/vanto.metainfo.xml.in ${pkg_out}/${VANTO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${pkg_out}/${VANTO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${pkg_out}/${VANTO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual pages, from each program's --help and --version (vanto answers them without a display).
add_custom_command(OUTPUT ${pkg_out}/cli-commands.h2m
  COMMAND ${run_built} ${pkg_src}/cli-commands.sh $<TARGET_FILE:vanto-cli> ${pkg_out}/cli-commands.h2m
  DEPENDS vanto-cli ${pkg_src}/cli-commands.sh VERBATIM)
add_custom_command(OUTPUT ${pkg_out}/vanto-cli.1.gz
  COMMAND ${run_built} ${HELP2MAN} --no-info --section=1 "--name=exports and updates of the VANTO database"
          --include=${pkg_src}/vanto-cli.h2m --include=${pkg_out}/cli-commands.h2m
          --output=${pkg_out}/vanto-cli.1 $<TARGET_FILE:vanto-cli>
  COMMAND ${GZIP} -9nf ${pkg_out}/vanto-cli.1
  DEPENDS vanto-cli ${pkg_src}/vanto-cli.h2m ${pkg_out}/cli-commands.h2m VERBATIM)
add_custom_command(OUTPUT ${pkg_out}/vanto.1.gz
  COMMAND ${run_built} --unset=DISPLAY --unset=WAYLAND_DISPLAY ${HELP2MAN} --no-info --section=1 "--name=client of the ex-ante energy-efficiency measure database"
          --include=${pkg_src}/vanto.h2m --output=${pkg_out}/vanto.1 $<TARGET_FILE:vanto>
  COMMAND ${GZIP} -9nf ${pkg_out}/vanto.1
  DEPENDS vanto ${pkg_src}/vanto.h2m VERBATIM)

# Bash completion from the option tables of vanto-cli's parser.
add_custom_command(OUTPUT ${pkg_out}/vanto-cli.bash
  COMMAND ${run_built} sh -c "\"$0\" completion bash >\"$1\"" $<TARGET_FILE:vanto-cli> ${pkg_out}/vanto-cli.bash
  DEPENDS vanto-cli VERBATIM)

# The Debian change log and copyright file.
configure_file(${pkg_src}/changelog.in ${pkg_out}/changelog @ONLY)
configure_file(${pkg_src}/copyright.in ${pkg_out}/copyright @ONLY)
add_custom_command(OUTPUT ${pkg_out}/changelog.gz
  COMMAND ${GZIP} -9nkf ${pkg_out}/changelog
  DEPENDS ${pkg_out}/changelog VERBATIM)

add_custom_target(vanto_install_data ALL DEPENDS
  ${pkg_out}/vanto.1.gz ${pkg_out}/vanto-cli.1.gz ${pkg_out}/vanto-cli.bash ${pkg_out}/changelog.gz)

install(TARGETS vanto vanto-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${pkg_out}/vanto.1.gz ${pkg_out}/vanto-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${pkg_out}/vanto-cli.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME vanto-cli)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${pkg_out}/copyright ${pkg_out}/changelog.gz DESTINATION ${pkg_doc})
# The program looks for its deployment settings in the system configuration folder of the XDG base
# directories, /etc/xdg; the package marks the file as a configuration file, so an upgrade keeps the
# administrator's edits.
install(FILES ${pkg_src}/vanto-deploy.ini DESTINATION /etc/xdg)
file(WRITE ${pkg_out}/conffiles "/etc/xdg/vanto-deploy.ini\n")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vanto)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "${VANTO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "client of the ex-ante energy-efficiency measure database")
# CPack puts the summary first and indents the body.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "VANTO browses the classification trees and the ex-ante tables of the central
PostgreSQL database of energy-efficiency measure data (measure catalog,
measures and qualifiers, energy impacts, costs, technologies, support tables,
weights, comments), filters and searches them, charts impacts and exports CSV
files and workbooks. Reviewers write comments; operators compute
cost-effectiveness values and regenerate the derived impact tables.

vanto-cli runs the same exports and updates on the command line.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION database)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VANTO_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${pkg_out}/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build.*/;/\\\\.git/;/\\\\.pg-local/;/out/")
include(CPack)
