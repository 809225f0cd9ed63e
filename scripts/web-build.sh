#!/usr/bin/env bash
# Builds the suite for the browser with Debian's emscripten into
# build-web/site/ (the top CMakeLists.txt under emcmake, web/CMakeLists.txt):
# index.html, one page per program with its .js and .wasm, the page's script
# in modules (suite.mjs and what it imports, index.mjs for the index page)
# and suite.css, programs.json, the list of programs, the icons, the manifest
# and the service worker, and packs it into
# build-web/fortune-suite-web-<version>.tar.gz. Any static file server can
# serve the folder. Installs what is missing on a Debian 12 machine first.
set -euo pipefail
cd "$(dirname "$0")/.."

. scripts/packages.sh
scripts/install-missing.sh "${web_build_packages[@]}"

# Debian's emscripten finds its JavaScript tools' modules here.
export NODE_PATH=/usr/share/nodejs

# One build of the whole tree, for the emscripten target: the programs of
# the suite's list and the site around them, assembled in build-web/site.
site=build-web/site
mkdir -p build-web
rm -rf "$site"
if ! emcmake cmake -S . -B build-web/wasm -G Ninja -DSUITE_WEB_SITE_DIR="$PWD/$site" >build-web/configure.log 2>&1; then
  cat build-web/configure.log
  exit 1
fi
cmake --build build-web/wasm --parallel
# The list and version as the build wrote them.
. build-web/wasm/suite-programs.sh

# The site as one archive for any static host: unpacked, its folder site/ is
# served as it is. Reproducible: sorted names, no owners, one time stamp.
archive=build-web/fortune-suite-web-$SUITE_VERSION.tar.gz
rm -f build-web/fortune-suite-web-*.tar.gz
. scripts/source-date.sh
tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
  -C build-web -cf - site | gzip -9n >"$archive"
echo "Web build in $site, packed in $archive"
