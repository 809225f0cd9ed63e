# Read by cpack for each generator it runs (CPACK_PROJECT_CONFIG_FILE). The
# Debian package is made only in a tree configured as scripts/package.sh
# configures it (SUITE_DEBIAN_PACKAGE: /usr, /usr/games, compressed manual
# pages, the copyright file and changelog); `cpack -G DEB` anywhere else
# would make a package that is not one.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_SUITE_DEBIAN_PACKAGE)
  message(FATAL_ERROR "The Debian package is built by scripts/package.sh (a build configured with "
                      "SUITE_DEBIAN_PACKAGE=ON and the package's layout); this build tree makes a .tar.gz: cpack -G TGZ")
endif()
