#!/usr/bin/env bash
# Builds the suite, runs every benchmark, prints the figures and writes them
# into bench/README.md.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh >/dev/null
figures=$(mktemp)
{
  echo "$(date -u +%Y-%m-%d), $(uname -m), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
  echo
  build/bench/output_bytes_bench
  echo
  echo "Output bytes per TERM (each read from its terminfo entry by both sides)"
  for term in tmux-256color screen screen-256color linux rxvt-unicode-256color ansi; do
    echo
    build/bench/output_bytes_bench --term "$term"
  done
  echo
  build/bench/session_bench 10 1000
  echo
  build/bench/timing_bench 20
  echo
  build/bench/idle_count_bench
} | tee "$figures"
{
  cat <<'HEAD'
# Benchmarks

Every figure below is printed by a benchmark; none is a test. Regenerate this
page with one command:

    bench/run.sh

- `output_bytes_bench`: bytes written per screen step in scripted sessions of
  each program in an 80x25 pseudo-terminal, beside a curses program drawing the
  same screens and a reference encoder that knows the previous screen exactly
  (and uses REP, which the renderer never does); then, per TERM, horoscope and
  tablets beside curses run with the same TERM (both read its terminfo entry).
- `session_bench`: key-to-screen latency over 1,000 keys, idle CPU cost over
  10 s of waiting (and over an 8-second delay), start-up from exec to the first
  complete screen, peak resident memory.
- `timing_bench`: the measured length of `delaySeconds(2)` and
  `delaySeconds(8)` against their tick windows over 20 runs, and the tone
  schedule over a 200-tone ring.
- `idle_count_bench`: the idle count between the ring's bursts.
- `idle_bench`: the idle cost of the waiting horoscope menu alone.

## Figures

HEAD
  echo '```'
  cat "$figures"
  echo '```'
} > bench/README.md
rm -f "$figures"
