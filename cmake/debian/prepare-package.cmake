# prepare-package.cmake - run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the files
# `cmake --install` staged for the Debian package, before it is packed: the
# manual pages gzipped, a changelog written, the folders' and the modules'
# permissions those Debian wants, and the dependencies computed with
# dpkg-shlibdeps: the executables' libraries in Depends, the modules' in
# Recommends, so a system without cairo or the audio libraries still installs
# the planner.
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT IS_DIRECTORY "${root}/${CPACK_TAPLAN_BINDIR}")
  message(FATAL_ERROR "prepare-package: no ${CPACK_TAPLAN_BINDIR} in the staged files under ${root}")
endif()

# Manual pages, every language, gzipped as Debian wants them.
file(GLOB_RECURSE pages LIST_DIRECTORIES false "${root}/${CPACK_TAPLAN_MANDIR}/*")
foreach(page IN LISTS pages)
  if(NOT page MATCHES "\\.gz$")
    execute_process(COMMAND gzip -9nf "${page}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()

# A native package's changelog: this version, packed now (or at
# SOURCE_DATE_EPOCH, for a reproducible package).
string(TIMESTAMP when "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(changelog "${root}/${CPACK_TAPLAN_DOCDIR}/changelog")
file(WRITE "${changelog}"
     "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n\n"
     "  * taplan ${CPACK_PACKAGE_VERSION}, packed from its build.\n\n"
     " -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${when}\n")
execute_process(COMMAND gzip -9nf "${changelog}" COMMAND_ERROR_IS_FATAL ANY)
file(CHMOD "${changelog}.gz" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# Folders 0755 whatever the umask of the one who packs.
file(GLOB_RECURSE folders LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(folder IN LISTS folders CPACK_TEMPORARY_DIRECTORY)
  if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
    file(CHMOD "${folder}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
         WORLD_EXECUTE)
  endif()
endforeach()

# The modules are loaded, never run.
file(GLOB_RECURSE modules LIST_DIRECTORIES false "${root}/${CPACK_TAPLAN_MODULEDIR}/*")
foreach(module IN LISTS modules)
  file(CHMOD "${module}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()

# The dependencies. dpkg-shlibdeps reads a debian/control in its working
# folder, so it runs in an empty one beside the staged files; a library named
# in Depends is left out of Recommends.
find_program(shlibdeps dpkg-shlibdeps)
if(NOT shlibdeps)
  message(FATAL_ERROR "prepare-package: dpkg-shlibdeps is missing (apt-get install dpkg-dev)")
endif()
# ELF files only: a script in bin/ links nothing.
file(GLOB programs LIST_DIRECTORIES false "${root}/${CPACK_TAPLAN_BINDIR}/*")
set(executables)
foreach(file IN LISTS programs)
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    list(APPEND executables "${file}")
  endif()
endforeach()
set(work "${CPACK_TEMPORARY_DIRECTORY}/../taplan-shlibdeps")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}/debian")
file(WRITE "${work}/debian/control" "")
set(arguments -O -dDepends)
foreach(file IN LISTS executables)
  list(APPEND arguments "-e${file}")
endforeach()
if(modules)
  list(APPEND arguments -dRecommends)
  foreach(file IN LISTS modules)
    list(APPEND arguments "-e${file}")
  endforeach()
endif()
execute_process(COMMAND "${shlibdeps}" ${arguments} WORKING_DIRECTORY "${work}" OUTPUT_VARIABLE fields
                ERROR_VARIABLE warnings RESULT_VARIABLE code)
file(REMOVE_RECURSE "${work}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "prepare-package: dpkg-shlibdeps failed:\n${warnings}")
endif()
if(NOT fields MATCHES "shlibs:Depends=([^\n]*)")
  message(FATAL_ERROR "prepare-package: dpkg-shlibdeps named no library of the programs:\n${fields}${warnings}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
if(fields MATCHES "shlibs:Recommends=([^\n]*)")
  if(CPACK_DEBIAN_PACKAGE_RECOMMENDS)
    string(APPEND CPACK_DEBIAN_PACKAGE_RECOMMENDS ", ")
  endif()
  string(APPEND CPACK_DEBIAN_PACKAGE_RECOMMENDS "${CMAKE_MATCH_1}")
endif()
message(STATUS "taplan package: Depends: ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
message(STATUS "taplan package: Recommends: ${CPACK_DEBIAN_PACKAGE_RECOMMENDS}")
