#!/usr/bin/env bash
# Fuzzes each target with libFuzzer (clang) for the given number of runs
# (default 10 million each), adding what it finds to the corpus in
# tests/fuzz/corpus/<target>. Usage: scripts/fuzz.sh [runs] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10000000}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(keys numbers fields line_editor)
out=build-fuzz
mkdir -p "$out"
sources=(console/src/console.cpp console/src/cp437.cpp console/src/exec_errors.cpp console/src/keys.cpp
         console/src/renderer.cpp console/src/text.cpp console/src/tone_queue.cpp console/src/tone_synth.cpp
         console/scripted/scripted_platform.cpp)
for t in "${targets[@]}"; do
  clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -Iconsole/include -Iconsole/scripted \
    "${sources[@]}" "tests/fuzz/fuzz_$t.cpp" -o "$out/fuzz_$t"
  mkdir -p "tests/fuzz/corpus/$t"
  "$out/fuzz_$t" -runs="$runs" -max_len=4096 -print_final_stats=1 "tests/fuzz/corpus/$t" 2>&1 \
    | grep -E "stat::number_of_executed_units|Done|ERROR|SUMMARY" || true
done
