# Packaging.cmake - the Debian package, made by `cpack -G DEB` in a build tree
# (scripts/make-deb configures, builds and packs a release build). The package
# holds exactly what `cmake --install` installs, under /usr; the steps Debian
# adds (gzipped manual pages, a changelog, the dependencies) run on the staged
# files in cmake/debian/prepare-package.cmake, so whatever a later install()
# rule adds is packed with them.

# The documentation Debian keeps in /usr/share/doc/taplan/.
install(FILES README.md examples/CDDATA.TXT cmake/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(TAPLAN_DEB_MAINTAINER "taplan developers <taplan@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME taplan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "plans which CD tracks go on each side of a cassette")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "taplan takes a tolerance, a target playing time per side and a list of\n"
       "CD tracks, and decides which tracks go on side A and which on side B so\n"
       "that each side's total lies within the target. It draws the cassette's\n"
       "insert card and writes each side as one audio file. taplan-import makes\n"
       "its track lists from music files, cue sheets, CDs and pasted text.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TAPLAN_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are computed from the staged binaries by the script below:
# the executables' libraries in Depends, the modules' in Recommends (CPack's
# own computation would put them all in Depends).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
# The font the insert card is set in: data, which no library names.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-ipaexfont-gothic)
# Where the script finds the staged parts.
set(CPACK_TAPLAN_BINDIR ${CMAKE_INSTALL_BINDIR})
set(CPACK_TAPLAN_MODULEDIR ${taplan_module_subdir})
set(CPACK_TAPLAN_MANDIR ${CMAKE_INSTALL_MANDIR})
set(CPACK_TAPLAN_DOCDIR ${CMAKE_INSTALL_DOCDIR})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/prepare-package.cmake)
include(CPack)
