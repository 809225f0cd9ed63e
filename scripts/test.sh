#!/usr/bin/env bash
# Sets up, builds and runs every test, in the normal build (g++) and in a
# clang build with AddressSanitizer and UndefinedBehaviorSanitizer; then the
# install and package checks, the browser tests and the Windows build under
# wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --tests --sanitize
ctest --test-dir build --output-on-failure --parallel "$(nproc)"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure --parallel "$(nproc)"
scripts/install-test.sh
scripts/web-test.sh
scripts/windows-test.sh
