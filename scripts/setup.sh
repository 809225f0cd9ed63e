#!/usr/bin/env bash
# Installs what is missing on a Debian 12 machine and builds the suite into
# build/ with g++ (and, with --sanitize, a sanitizer build into
# build-sanitize/ with clang, so that every CI run builds and tests the tree
# with both compilers). Usage: scripts/setup.sh [--tests] [--sanitize]
#   (none)      what building and running need; build/ without the tests
#               (an existing build/ keeps its settings)
#   --tests     also what the tests, benchmarks and checks need; build/ with
#               the tests
#   --sanitize  (with --tests) also the sanitizer build in build-sanitize/
set -euo pipefail
cd "$(dirname "$0")/.."

# The package lists: scripts/packages.sh.
. scripts/packages.sh

tests=0 sanitize=0
for argument in "$@"; do
  case $argument in
    --tests) tests=1 ;;
    --sanitize) tests=1 sanitize=1 ;;
    *) echo "Usage: scripts/setup.sh [--tests] [--sanitize]" >&2; exit 2 ;;
  esac
done

packages=("${build_packages[@]}")
[ $tests = 1 ] && packages+=("${test_packages[@]}")
scripts/install-missing.sh "${packages[@]}"

build() {  # build <dir> <C++ compiler> [cmake args...]
  local dir=$1 cxx=$2; shift 2
  # A build made with another compiler starts afresh (CMake would drop the
  # other settings, the sanitizers among them, when the compiler changes).
  if [ -f "$dir/CMakeCache.txt" ] && ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=\(.*/\)\?$cxx\$" "$dir/CMakeCache.txt"; then
    rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
  fi
  cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" "$@" >/dev/null
  cmake --build "$dir" --parallel
}
if [ $tests = 1 ]; then
  build build g++ -DBUILD_TESTING=ON
elif [ -f build/CMakeCache.txt ]; then
  build build g++
else
  build build g++ -DBUILD_TESTING=OFF
fi
if [ $sanitize = 1 ]; then
  build build-sanitize clang++ -DBUILD_TESTING=ON -DSUITE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
fi
