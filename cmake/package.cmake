# The Debian package, with CPack's DEB generator: scripts/package.sh
# configures a build for /usr with the programs in /usr/games, the manual
# pages compressed and SUITE_DEBIAN_PACKAGE on (the copyright file and
# changelog.Debian.gz in the doc folder), and runs cpack.
#
# Depends: what dpkg-shlibdeps finds for the programs (the C and C++ run-time
# libraries, and the terminal library), and libsdl2-2.0-0 named here: SDL2 is
# loaded with dlopen when the first tone plays, so no tool can see it. It is
# a Depends, not a Recommends, because the ring of mindcards is part of the
# program; where the library is missing all the same (a forced install, a
# copy of the programs elsewhere) the programs run, silent.
option(SUITE_DEBIAN_PACKAGE "Install the Debian package's copyright file and changelog" OFF)
set(SUITE_DEB_RELEASE 1)
set(SUITE_DEB_MAINTAINER "Fortune Suite Packager <packager@fortune-suite.example.org>")

if(SUITE_DEBIAN_PACKAGE)
  configure_file(packaging/changelog.Debian.in ${PROJECT_BINARY_DIR}/packaging/changelog.Debian @ONLY)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz
    COMMAND gzip -9n -c changelog.Debian > changelog.Debian.gz
    DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.Debian
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/packaging)
  add_custom_target(debian_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz)
  install(FILES packaging/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz
          DESTINATION ${SUITE_INSTALL_DOCDIR})
  install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
          RENAME fortune-suite)
endif()

# The DEB generator only where the package is configured for it; an
# ordinary build tree offers a .tar.gz of its install tree, and refuses
# `cpack -G DEB` with a message (packaging/generators.cmake).
if(SUITE_DEBIAN_PACKAGE)
  set(CPACK_GENERATOR DEB)
else()
  set(CPACK_GENERATOR TGZ)
endif()
set(CPACK_SUITE_DEBIAN_PACKAGE ${SUITE_DEBIAN_PACKAGE})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/generators.cmake)
set(CPACK_PACKAGE_NAME fortune-suite)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The fortune-suite authors")
set(CPACK_PACKAGE_CONTACT "${SUITE_DEB_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fortune-telling games for an 80x25 colour text terminal")
# The description from the list of programs, each with the words of its
# program.json ("package"), wrapped as Debian's control file wants it.
set(suite_number_words One Two Three Four Five Six Seven Eight Nine)
list(LENGTH SUITE_PROGRAMS suite_count)
math(EXPR suite_index "${suite_count} - 1")
list(GET suite_number_words ${suite_index} suite_count_word)
string(TOLOWER "${suite_count_word}" suite_count_lower)
set(suite_description "${suite_count_word} small fortune-telling programs for the text terminal, with sound:")
set(suite_index 0)
foreach(program ${SUITE_PROGRAMS})
  math(EXPR suite_index "${suite_index} + 1")
  get_property(words GLOBAL PROPERTY SUITE_PACKAGE_${program})
  if(suite_index EQUAL 1)
    string(APPEND suite_description " ${program} ${words}")
  elseif(suite_index EQUAL suite_count)
    string(APPEND suite_description ", and ${program} ${words}")
  else()
    string(APPEND suite_description ", ${program} ${words}")
  endif()
endforeach()
string(APPEND suite_description ".")
# Lines of at most 72 characters, broken at spaces.
set(suite_wrapped "")
set(suite_line "")
string(REPLACE " " ";" suite_words "${suite_description}")
foreach(word ${suite_words})
  string(LENGTH "${suite_line} ${word}" length)
  if(suite_line STREQUAL "")
    set(suite_line "${word}")
  elseif(length GREATER 72)
    string(APPEND suite_wrapped "${suite_line}\n")
    set(suite_line "${word}")
  else()
    string(APPEND suite_line " ${word}")
  endif()
endforeach()
string(APPEND suite_wrapped "${suite_line}")
set(CPACK_PACKAGE_DESCRIPTION
"${suite_wrapped}
.
The command fortune-suite shows the suite's menu, from which the ${suite_count_lower}
programs are started and to which they return.")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${SUITE_DEB_RELEASE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SUITE_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/strip_sections.cmake)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
