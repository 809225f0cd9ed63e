#!/usr/bin/env bash
# Builds the suite for the browser with Debian's emscripten into
# build-web/site/: index.html, one page per program with its .js and .wasm,
# and the shared suite.js and suite.css. Any static file server can serve the
# folder. Installs what is missing on a Debian 12 machine first.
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
cp web/index.html web/suite.js web/suite.css "$site/"
declare -A titles=([horoscope]="Horoscope" [tablets]="Fortune Telling Tablets" [mindcards]="Mind Cards")
for program in horoscope tablets mindcards; do
  cp "build-web/wasm/$program.js" "build-web/wasm/$program.wasm" "$site/"
  sed -e "s/@PROGRAM@/$program/g" -e "s/@TITLE@/${titles[$program]}/g" web/program.html >"$site/$program.html"
done
echo "Web build in $site"
