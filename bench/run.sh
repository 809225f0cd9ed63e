#!/usr/bin/env bash
# Builds the suite, runs every benchmark, prints the figures and writes them
# into bench/README.md.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --tests >/dev/null  # the benchmarks are built along with the tests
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
  build/bench/phone_line_bench 10
  echo
  build/bench/idle_count_bench
  echo
  build/bench/reading_bench
  echo
  build/bench/idle_bench 10
  echo
  build/bench/ssh_bench 10
  echo
  build/bench/ssh_bench 200
  echo
  build/bench/memory_bench 20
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
  complete screen (beside the same measure for `/bin/echo` printing a word:
  the floor that exec, the pseudo-terminal and the harness cost on the
  machine as it is loaded at the time), peak resident memory. The programs
  are linked with the C++ run-time built in (`SUITE_STATIC_CXX_RUNTIME`):
  with the shared libstdc++ the dynamic loader's binding of it cost about
  1 ms more of each start (measured with callgrind, perf stat and a
  pseudo-terminal harness). Horoscope from exec to its menu is about 4 M
  instructions under callgrind, three quarters of them the first screen's
  render; forming each distinct cursor move once with terminfo's tiparm is
  0.7 M of them, a few hundred microseconds at most. On this virtual machine
  `/bin/echo` alone takes 1.8 to 2.7 ms by the same measure, so what a
  program adds beyond the floor (0.8 to 1 ms) is the figure to watch; most
  of it is the loader and page faults (some 320 minor faults by the menu,
  against echo's 75), not instructions.
- `timing_bench`: the measured length of `delaySeconds(2)` and
  `delaySeconds(8)` against their tick windows over 20 runs, and the tone
  schedule over a 200-tone ring.
- `phone_line_bench`: when mindcards' phone line reaches the terminal after
  its 2-second wait, over 10 runs with SDL's default drivers (no audio device
  here, so PulseAudio's client tries to connect) and with its dummy driver.
- `idle_count_bench`: the idle count between the ring's bursts (mindcards'
  `countIdly`), bound to no clock. It stays far below the 0.96 s that the 32
  queued tones still sound, so the bursts follow one another without a gap;
  on the development machine (AMD EPYC, GCC 12, -O2) it was first measured at
  about 0.57 microseconds.
- `reading_bench`: the reading of each whole screen of `tests/screens/`
  (`console/model/reading.h`): its lines, the bytes the reader mode writes
  for it (its whole reading in UTF-8), and the time `readScreen` and
  `readChange` take, median of 2,000 runs.
- `idle_bench`: the idle cost at each of the suite's prompts (the menu's,
  horoscope's menu and a sign's page, tablets' title and tablet, a card of
  mindcards): CPU time and wake-ups (the process's context switches, all
  threads) over 10 s of waiting for a key; a program waiting for a key
  sleeps until one comes (0 wake-ups).
- `ssh_bench [sessions] [idle seconds]`: the suite served over SSH to many
  players at once, beside `less` on a 25-line file served the same way: N
  sessions (default 10, at most 200) logged in at once through an sshd of
  its own on 127.0.0.1 (the tests' server, `tests/e2e/ssh_server.h`, with
  the packaged login settings, `packaging/ssh/`), each an `ssh -tt` client
  in an 80x25 pseudo-terminal; per session the program's Pss and private
  memory at its prompt (smaps_rollup), the Pss of all the server runs for
  it (sshd's two processes, the forced command's shell, the program), idle
  wake-ups per second (context switches over 5 s, all sessions waiting)
  and key-to-screen latency through ssh (2,000 keys round the sessions);
  then each session is ended and its status counted. The figures of the
  development machine, at 10, 50 and 200 sessions, are in
  `docs/serving.md` (what a session costs).
- `memory_bench`: the memory of each program at its first waiting prompt in
  an 80x25 pseudo-terminal, beside `less` on a 25-line file and `vim -u NONE`
  on the same file in the same run: private (Private_Clean + Private_Dirty of
  smaps_rollup), its dirty part and Pss, for a session alone and as one of 20
  at once (the median), where the pages of the programs and the libraries are
  shared and the private memory is what one more session costs (Pss comes
  near it as the sessions grow: the programs' code, larger than less's, is
  shared among them); mindcards
  as served over SSH (no sound, no audio library) and once after its ring.
  Where it goes (per mapping, /proc/PID/smaps): before the cut, 376 kB
  private at once for horoscope against less's 268 kB, 188 kB of it the
  heap, of which the terminal operations' tables of formed sequences made
  whole at the start were 132 kB (2,080 cursor positions and 512 colour
  changes, as optional strings); now only the sequences used are kept. The
  rest is what less has too, in much the same amounts: the C library's and
  libtinfo's relocated data, the dynamic loader's, the stack (some 60 kB
  touched, most of it by libtinfo's entry reader and the first screen's
  render) and the program's own data. With the shared libstdc++ (as the
  Debian package was linked before) its relocated vtables and type
  information add some 80 kB to every process; the package now links the
  C++ run-time in.

## Figures

HEAD
  echo '```'
  cat "$figures"
  echo '```'
} > bench/README.md
rm -f "$figures"
