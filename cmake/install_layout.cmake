# Where `cmake --install` puts the suite (GNUInstallDirs, under the prefix):
# - the programs (SUITE_PROGRAMS) and the menu, `fortune-suite`: SUITE_INSTALL_BINDIR
#   (CMAKE_INSTALL_BINDIR, `bin`; the Debian package uses `games`);
# - the suite folder, SUITE_INSTALL_FOLDER (`lib/fortune-suite`): relative
#   symbolic links TELVA.EXE (SUITE_MENU_PROGRAM) -> the menu, and one for each
#   program. The menu runs the programs in this folder, so that each,
#   when left, starts ./TELVA.EXE, which is the menu again;
# - manual pages in share/man/man6, the README in share/doc/fortune-suite
#   with the pages it links to and its pictures (docs/) beside it, and
#   there in examples/ the sshd settings for serving the suite
#   (packaging/ssh/fortune-suite.conf).
# Nothing is written outside the prefix.
set(SUITE_INSTALL_BINDIR "${CMAKE_INSTALL_BINDIR}" CACHE STRING "Where the programs and the menu are installed")
set(SUITE_INSTALL_FOLDER "lib/fortune-suite" CACHE STRING "The suite folder: TELVA.EXE (the menu) and the programs")
set(SUITE_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/fortune-suite")
set(SUITE_INSTALL_MANDIR "${CMAKE_INSTALL_MANDIR}/man6")
if(IS_ABSOLUTE "${SUITE_INSTALL_BINDIR}" OR IS_ABSOLUTE "${SUITE_INSTALL_FOLDER}")
  message(FATAL_ERROR "SUITE_INSTALL_BINDIR and SUITE_INSTALL_FOLDER are relative to the prefix")
endif()

# The menu finds the suite folder from its own executable by this path.
file(RELATIVE_PATH SUITE_FOLDER_FROM_BINDIR "/prefix/${SUITE_INSTALL_BINDIR}" "/prefix/${SUITE_INSTALL_FOLDER}")
file(RELATIVE_PATH suite_bindir_from_folder "/prefix/${SUITE_INSTALL_FOLDER}" "/prefix/${SUITE_INSTALL_BINDIR}")

# The links of the installed suite folder, made here (pointing into the
# install tree, so they dangle in the build tree) and installed as links.
set(suite_links "${PROJECT_BINARY_DIR}/suite-folder-links")
file(REMOVE_RECURSE "${suite_links}")
file(MAKE_DIRECTORY "${suite_links}")
file(CREATE_LINK "${suite_bindir_from_folder}/${SUITE_MENU_COMMAND}" "${suite_links}/${SUITE_MENU_PROGRAM}" SYMBOLIC)
set(suite_link_files "${suite_links}/${SUITE_MENU_PROGRAM}")
foreach(program ${SUITE_PROGRAMS})
  file(CREATE_LINK "${suite_bindir_from_folder}/${program}" "${suite_links}/${program}" SYMBOLIC)
  list(APPEND suite_link_files "${suite_links}/${program}")
endforeach()
install(FILES ${suite_link_files} DESTINATION "${SUITE_INSTALL_FOLDER}")
install(FILES README.md DESTINATION "${SUITE_INSTALL_DOCDIR}")
install(DIRECTORY docs/ DESTINATION "${SUITE_INSTALL_DOCDIR}/docs"
  FILES_MATCHING PATTERN "*.md" PATTERN "*.svg")
install(FILES packaging/ssh/fortune-suite.conf DESTINATION "${SUITE_INSTALL_DOCDIR}/examples")
