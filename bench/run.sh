#!/usr/bin/env bash
# Builds the suite and prints every benchmark's figures.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh >/dev/null
echo "== $(date -u +%Y-%m-%d) on $(uname -m), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
build/bench/idle_bench 10
build/bench/timing_bench 20
build/bench/idle_count_bench
build/bench/session_bench 10 1000
