# What an installation holds besides the programs and the default data: the
# desktop entry and its launcher, the icon, the manual pages, the READMEs; and
# the Debian package made from it (cpack -G DEB).

include(GNUInstallDirs)

# The launcher finds the program and the data relative to itself, so that an
# unpacked package works wherever it is unpacked.
set(VK_LAUNCHER_DIR libexec/veldorankis)
set(VK_LAUNCHER ${CMAKE_INSTALL_PREFIX}/${VK_LAUNCHER_DIR}/start-in-folder)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/data/desktop/start-in-folder
                 ${CMAKE_SOURCE_DIR}/scripts/prepare-folder
        DESTINATION ${VK_LAUNCHER_DIR})

configure_file(${CMAKE_SOURCE_DIR}/data/desktop/veldorankis.desktop.in
               ${CMAKE_BINARY_DIR}/desktop/veldorankis.desktop @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/desktop/veldorankis.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

install(FILES ${CMAKE_SOURCE_DIR}/data/icon/veldorankis.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 64 128 256)
    install(FILES ${CMAKE_SOURCE_DIR}/data/icon/veldorankis-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME veldorankis.png)
endforeach()

# Manual pages, compressed as Debian keeps them.
file(GLOB VK_MAN_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/*.1)
find_program(GZIP gzip)
foreach(page ${VK_MAN_PAGES})
    get_filename_component(name ${page} NAME)
    if(GZIP)
        set(out ${CMAKE_BINARY_DIR}/man/${name}.gz)
        add_custom_command(OUTPUT ${out}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
            COMMAND ${GZIP} -9nc ${page} > ${out}
            DEPENDS ${page}
            VERBATIM)
        list(APPEND VK_MAN_FILES ${out})
    else()
        list(APPEND VK_MAN_FILES ${page})
    endif()
endforeach()
add_custom_target(man_pages ALL DEPENDS ${VK_MAN_FILES})
install(FILES ${VK_MAN_FILES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/README.ru.md
              ${CMAKE_SOURCE_DIR}/docs/fidelity.md ${CMAKE_SOURCE_DIR}/docs/default-data.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Debian's policy: the copyright and licences of what the package holds.
install(FILES ${CMAKE_SOURCE_DIR}/data/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package. Its dependencies are the runtime libraries the programs
# link, found by dpkg-shlibdeps (package dpkg-dev), and the fonts the PDF
# export of veldorankis-crossword asks fontconfig for (PT Serif, PT Sans):
# without them a PDF comes out in whatever font fontconfig falls back to.
set(VELDORANKIS_MAINTAINER "Veldorankis maintainers <maintainers@veldorankis.invalid>"
    CACHE STRING "Maintainer named in the Debian package")
set(CPACK_PACKAGE_NAME veldorankis)
set(CPACK_PACKAGE_VENDOR "Veldorankis")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "crossword composer for Russian crosswords")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Keeps a dictionary of words with their clues and a library of grids, fills\n"
    "a grid with dictionary words automatically or by letters the user fixes,\n"
    "and shows, prints and exports the crossword with its numbered clue and\n"
    "answer lists. Its interface is of the DOS era: EGA screens, speaker tunes,\n"
    "dot-matrix hardcopy. Ships a Russian dictionary of 13,824 nouns with clues\n"
    "and 31 grids.")
set(CPACK_PACKAGE_CONTACT ${VELDORANKIS_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A tool for compiling crosswords, in the desktop's Office menu: Debian's
# section for office programs is editors.
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(VK_FONT_DEPENDS "fonts-paratype")
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
    # CPack adds what dpkg-shlibdeps finds to these.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "${VK_FONT_DEPENDS}")
else()
    # Without dpkg-shlibdeps, the libraries the programs link, by name.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS
        "libc6, libstdc++6, libgcc-s1, libsdl2-2.0-0, libpng16-16, libcairo2, libpango-1.0-0, libpangocairo-1.0-0, libfontconfig1, libglib2.0-0, ${VK_FONT_DEPENDS}")
endif()
include(CPack)
