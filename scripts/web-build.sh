#!/usr/bin/env bash
# Builds the suite for the browser with Debian's emscripten into
# build-web/site/: index.html, one page per program with its .js and .wasm,
# and the shared suite.js and suite.css, and packs it into
# build-web/fortune-suite-web-<version>.tar.gz. Any static file server can
# serve the folder. Installs what is missing on a Debian 12 machine first.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(emscripten cmake ninja-build)
scripts/install-missing.sh "${packages[@]}"

# Debian's emscripten finds its JavaScript tools' modules here.
export NODE_PATH=/usr/share/nodejs

mkdir -p build-web
if ! emcmake cmake -S console/web -B build-web/wasm -G Ninja >build-web/configure.log 2>&1; then
  cat build-web/configure.log
  exit 1
fi
cmake --build build-web/wasm --parallel

site=build-web/site
rm -rf "$site"
mkdir -p "$site"
version=$(sed -n 's/^project(fortune_suite VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
# Each program: its page's title and the keys of its key row.
programs=("horoscope=Horoscope=0123456789ME" "tablets=Fortune Telling Tablets=MEABCDFGHIJKLNOPQRSTUVWXYZ" "mindcards=Mind Cards=YNRQM")
for program in horoscope tablets mindcards; do
  cp "build-web/wasm/$program.js" "build-web/wasm/$program.wasm" "$site/"
done
node web/site.mjs "$site" "$version" console/terminal/palette.h "${programs[@]}"
# The site as one archive for any static host: unpacked, its folder site/ is
# served as it is. Reproducible: sorted names, no owners, one time stamp.
archive=build-web/fortune-suite-web-$version.tar.gz
rm -f build-web/fortune-suite-web-*.tar.gz
tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$(git log -1 --format=%ct 2>/dev/null || echo 0)" \
  -C build-web -cf - site | gzip -9n >"$archive"
echo "Web build in $site, packed in $archive"
