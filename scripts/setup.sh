#!/usr/bin/env bash
# Installs what is missing on a Debian 12 machine and builds the suite into
# build/ with g++ (and, with --sanitize, a sanitizer build into
# build-sanitize/ with clang, so that every CI run builds and tests the tree
# with both compilers).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake ninja-build pkg-config libgtest-dev libsdl2-dev libvterm-dev libncurses-dev clang libclang-rt-14-dev)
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
build build g++
if [ "${1:-}" = "--sanitize" ]; then
  build build-sanitize clang++ -DSUITE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
fi
