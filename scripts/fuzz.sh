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
sources=(console/model/console.cpp console/model/exec_errors.cpp console/model/text.cpp console/model/tone_queue.cpp
         console/codec/cp437.cpp console/terminal/key_decoder.cpp console/codec/key_table.cpp
         console/scripted/scripted_platform.cpp)
for t in "${targets[@]}"; do
  clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -I. \
    "${sources[@]}" "tests/fuzz/fuzz_$t.cpp" -o "$out/fuzz_$t"
  mkdir -p "tests/fuzz/corpus/$t"
  "$out/fuzz_$t" -runs="$runs" -max_len=4096 -print_final_stats=1 "tests/fuzz/corpus/$t" 2>&1 \
    | grep -E "stat::number_of_executed_units|Done|ERROR|SUMMARY" || true
done
