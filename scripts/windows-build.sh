#!/usr/bin/env bash
# Cross-builds the suite for 64-bit Windows with Debian's mingw-w64 (its posix
# thread model), statically (the top CMakeLists.txt's windows target, with
# cmake/mingw-w64.cmake) into build-windows/mingw/, gathers the programs, the
# menu under both its names and the wine tests' helpers in
# build-windows/suite/, and packs
# build-windows/fortune-suite-windows-<version>.zip: horoscope.exe,
# tablets.exe, mindcards.exe, fortune-suite.exe, TELVA.EXE (the menu again,
# so that the programs find it in their folder) and README.txt, and prints
# the zip's SHA-256 (written beside it too, as <zip>.sha256, for the
# release). Installs what is missing on a Debian 12 machine first.
set -euo pipefail
cd "$(dirname "$0")/.."

. scripts/packages.sh
packages=("${windows_build_packages[@]}")
command -v node >/dev/null || packages+=("${windows_node_packages[@]}")
scripts/install-missing.sh "${packages[@]}"

mkdir -p build-windows
if ! cmake -S . -B build-windows/mingw -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" >build-windows/configure.log 2>&1; then
  cat build-windows/configure.log
  exit 1
fi
cmake --build build-windows/mingw --parallel 6

# The programs and the menu from the build's list, the menu again as the menu
# program, and the helpers of the wine tests.
. build-windows/mingw/suite-programs.sh
version=$SUITE_VERSION
suite=build-windows/suite
rm -rf "$suite"
mkdir -p "$suite"
programs=()
for program in $SUITE_PROGRAMS; do programs+=("$program.exe"); done
programs+=("$SUITE_MENU_COMMAND.exe" "$SUITE_MENU_PROGRAM")
for program in $SUITE_PROGRAMS; do cp "build-windows/mingw/$program/$program.exe" "$suite/"; done
cp "build-windows/mingw/menu/$SUITE_MENU_COMMAND.exe" "$suite/"
cp "build-windows/mingw/menu/$SUITE_MENU_COMMAND.exe" "$suite/$SUITE_MENU_PROGRAM"
cp build-windows/mingw/tests/windows/console_peek.exe build-windows/mingw/tests/windows/key_probe.exe "$suite/"

stage=build-windows/fortune-suite-windows-$version
rm -rf "$stage" build-windows/fortune-suite-windows-*.zip build-windows/fortune-suite-windows-*.zip.sha256
mkdir -p "$stage"
# Reproducible: one time stamp (the last commit's; strip writes it into the
# executables' headers, the linker none), sorted names, no extra fields.
. scripts/source-date.sh
for exe in "${programs[@]}"; do
  x86_64-w64-mingw32-strip -o "$stage/$exe" "$suite/$exe"
done
# README.txt in CR LF, for Notepad; no line longer than 79 characters, so
# that it reads in an 80-column console too (type README.txt).
# The programs' lines are the build's, from each program's words; the list
# of the files, from the one list of programs.
names=
for program in $SUITE_PROGRAMS; do names="$names$program.exe, "; done
echo "The suite is these $SUITE_WINDOWS_FILES files in one folder: $names$SUITE_MENU_COMMAND.exe, $SUITE_MENU_PROGRAM and this README.txt." |
  fmt -w 79 >build-windows/file-list.txt
sed -e "s/@VERSION@/$version/g" -e "s/@FILES@/$SUITE_WINDOWS_FILES/g" \
    -e '/^@PROGRAMS@$/{r build-windows/mingw/windows-program-list.txt' -e 'd}' \
    -e '/^@FILE_LIST@$/{r build-windows/file-list.txt' -e 'd}' \
    console/windows/README.txt.in >"$stage/README.txt"
if long=$(awk 'length > 79 { print FILENAME ":" NR ": " length " characters" }' "$stage/README.txt") && [ -n "$long" ]; then
  echo "$long" >&2
  exit 1
fi
sed -i 's/$/\r/' "$stage/README.txt"
find "$stage" -exec touch -d "@$SOURCE_DATE_EPOCH" {} +
archive=build-windows/fortune-suite-windows-$version.zip
(cd build-windows && find "fortune-suite-windows-$version" -type f | LC_ALL=C sort | zip -q -X -9 "../$archive" -@)
echo "Windows build in $suite, packed in $archive ($(stat -c %s "$archive") bytes)"
# The checksum a user compares with the release's (README.txt says how).
(cd build-windows && sha256sum "fortune-suite-windows-$version.zip" | tee "fortune-suite-windows-$version.zip.sha256")
