#!/usr/bin/env bash
# Installs what is missing on a Debian 12 machine and builds the suite into
# build/ (and, with --sanitize, a sanitizer build into build-sanitize/).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake ninja-build pkg-config libgtest-dev libsdl2-dev libvterm-dev libncurses-dev clang tmux screen)
scripts/install-missing.sh "${packages[@]}"

build() {  # build <dir> [cmake args...]
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" --parallel
}
build build
if [ "${1:-}" = "--sanitize" ]; then
  build build-sanitize -DSUITE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
fi
