# Manual pages and the Debian package.
#
# The manual pages are written at build time from the programs' own --help
# and --version (scripts/manpage.sh, help2man), so they cannot drift, and
# installed compressed. `scripts/package.sh` builds the package with CPack.

find_program(HELP2MAN_PROGRAM help2man)
find_program(GZIP_PROGRAM gzip)
if(HELP2MAN_PROGRAM AND GZIP_PROGRAM)
    set(man_dir "${CMAKE_BINARY_DIR}/man")
    set(man_pages)
    set(revode_description "read out data loggers, view and export their recordings")
    set(revode-cli_description "the headless tool of Revode: data files, exports, loggers")
    set(revode-sim_description "simulated data loggers on a pseudo-terminal")
    foreach(program revode revode-cli revode-sim)
        set(page "${man_dir}/${program}.1")
        add_custom_command(
            OUTPUT "${page}.gz"
            COMMAND ${CMAKE_COMMAND} -E make_directory "${man_dir}"
            COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                    sh "${PROJECT_SOURCE_DIR}/scripts/manpage.sh" "$<TARGET_FILE:${program}>"
                    "${program}" "${${program}_description}" "${page}"
            COMMAND "${GZIP_PROGRAM}" -9nf "${page}"
            DEPENDS ${program} "${PROJECT_SOURCE_DIR}/scripts/manpage.sh"
            COMMENT "Manual page ${program}(1)"
            VERBATIM)
        list(APPEND man_pages "${page}.gz")
    endforeach()
    add_custom_target(manpages ALL DEPENDS ${man_pages})
    install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
    message(STATUS "help2man or gzip not found: no manual pages")
endif()

# The package's documents: copyright and the compressed changelog.
set(doc_dir "${CMAKE_INSTALL_DATADIR}/doc/revode")
install(FILES "${PROJECT_SOURCE_DIR}/data/debian/copyright" DESTINATION "${doc_dir}")
if(GZIP_PROGRAM)
    add_custom_command(
        OUTPUT "${CMAKE_BINARY_DIR}/changelog.gz"
        COMMAND "${GZIP_PROGRAM}" -9nc "${PROJECT_SOURCE_DIR}/data/debian/changelog" >
                "${CMAKE_BINARY_DIR}/changelog.gz"
        DEPENDS "${PROJECT_SOURCE_DIR}/data/debian/changelog")
    add_custom_target(changelog ALL DEPENDS "${CMAKE_BINARY_DIR}/changelog.gz")
    install(FILES "${CMAKE_BINARY_DIR}/changelog.gz" DESTINATION "${doc_dir}")
endif()
install(FILES "${PROJECT_SOURCE_DIR}/data/desktop/revode.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME revode)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Revode")
set(CPACK_PACKAGE_CONTACT "Revode team <support@revode.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "read out data loggers and analyse their recordings")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Revode reads out portable data loggers (temperature, humidity,\n"
    "thermocouple and climate loggers) over serial ports, FTDI USB adapters\n"
    "and memory cards, shows a recording as a coloured table, a time graph\n"
    "with four Y axes and statistics, adds computed channels such as the dew\n"
    "point, saves .zlv data files, exports (XLS, CSV, HTML, BMP, JPEG, WMF)\n"
    "and prints. It also sets loggers up, shows live values and calibrates\n"
    "sensors. revode-cli does the same without windows, and revode-sim\n"
    "simulates loggers for trying the program without hardware.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://revode.example")
# Shared libraries give most dependencies; the window system plugin and the
# Qt translations are loaded at run time and must be named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${PROJECT_SOURCE_DIR}/data/debian/postinst;${PROJECT_SOURCE_DIR}/data/debian/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
