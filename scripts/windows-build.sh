#!/usr/bin/env bash
# Cross-builds the suite for 64-bit Windows with Debian's mingw-w64 (its posix
# thread model), statically, into build-windows/mingw/, and packs
# build-windows/fortune-suite-windows-<version>.zip: horoscope.exe,
# tablets.exe, mindcards.exe, fortune-suite.exe, TELVA.EXE (the menu again,
# so that the programs find it in their folder) and README.txt. Installs what
# is missing on a Debian 12 machine first.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++-mingw-w64-x86-64 g++-mingw-w64-x86-64-posix cmake ninja-build zip)
scripts/install-missing.sh "${packages[@]}"

mkdir -p build-windows
if ! cmake -S console/windows/project -B build-windows/mingw -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" >build-windows/configure.log 2>&1; then
  cat build-windows/configure.log
  exit 1
fi
cmake --build build-windows/mingw --parallel 6

version=$(sed -n 's/^project(fortune_suite VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
stage=build-windows/fortune-suite-windows-$version
rm -rf "$stage" build-windows/fortune-suite-windows-*.zip
mkdir -p "$stage"
for exe in horoscope.exe tablets.exe mindcards.exe fortune-suite.exe TELVA.EXE; do
  x86_64-w64-mingw32-strip -o "$stage/$exe" "build-windows/mingw/$exe"
done
sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' console/windows/README.txt.in >"$stage/README.txt"
# Reproducible: sorted names, one time stamp, no extra fields.
stamp=$(git log -1 --format=%ct 2>/dev/null || echo 0)
find "$stage" -exec touch -d "@$stamp" {} +
archive=build-windows/fortune-suite-windows-$version.zip
(cd build-windows && find "fortune-suite-windows-$version" -type f | LC_ALL=C sort | zip -q -X -9 "../$archive" -@)
echo "Windows build in build-windows/mingw, packed in $archive ($(stat -c %s "$archive") bytes)"
