#!/usr/bin/env bash
# Builds the Debian package build-package/fortune-suite_<version>-<release>_<arch>.deb
# with CPack: the programs and the menu in /usr/games, the suite folder in
# /usr/lib/fortune-suite, compressed manual pages, the README with its pages,
# copyright and changelog in /usr/share/doc/fortune-suite; stripped, built with Debian's
# hardening flags, the C++ run-time libraries linked in (the top
# CMakeLists.txt, SUITE_STATIC_CXX_RUNTIME: what each session of a served
# suite costs). Installs what is missing first. Prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
scripts/install-missing.sh "${build_packages[@]}" "${package_packages[@]}"

# The same bytes for the same commit, built anywhere (cmake/package.cmake,
# the top CMakeLists.txt): every file's time is the commit's.
. scripts/source-date.sh
out=build-package
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS
rm -f "$out"/*.deb
cmake -S . -B "$out" -G Ninja \
  -DCMAKE_BUILD_TYPE=None \
  -DBUILD_TESTING=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr \
  -DSUITE_INSTALL_BINDIR=games \
  -DSUITE_COMPRESS_MAN_PAGES=ON \
  -DSUITE_STATIC_CXX_RUNTIME=ON \
  -DSUITE_DEBIAN_PACKAGE=ON >/dev/null
cmake --build "$out" --parallel >"$out/build.log" || { cat "$out/build.log"; exit 1; }
grep -q "warning:" "$out/build.log" && { cat "$out/build.log"; exit 1; }
(cd "$out" && cpack -G DEB >/dev/null)
ls "$PWD/$out"/*.deb
