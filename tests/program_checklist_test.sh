#!/usr/bin/env bash
# A fourth program added to a copy of the tree as the recipe says (its
# folder, one word in SUITE_PROGRAMS, its screen files, its manual page's own
# part) reaches everything the build makes from the list: the menu's list
# and --help, its manual page and the others' SEE ALSO, the package
# description, the Windows README's lines, the web's list, the tests' list
# and the scripts' list. Then each of those parts left out in turn fails the
# configure, naming what is missing. Configures only (no build), with the
# tests on, as CTest runs it. Usage: tests/program_checklist_test.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work=$(mktemp -d /tmp/fortune-suite-checklist.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

tree="$work/tree"
"$root/scripts/copy-tree.sh" "$tree"
cd "$tree"

# The throwaway program: shows one fortune and leaves on any key.
mkdir oracle
echo 'suite_program(oracle SOURCES oracle.cpp)' >oracle/CMakeLists.txt
cat >oracle/oracle.h <<'EOF'
#pragma once

#include "suite/kit.h"

namespace oracle {
[[noreturn]] void run(console::Console& con);
}
EOF
cat >oracle/oracle.cpp <<'EOF'
#include "oracle/oracle.h"

namespace oracle {
void run(console::Console& con) {
    con.clearScreen();
    suite::writeLine(con, 12, 30, "A FORTUNE AWAITS THEE");
    con.waitKey();
    suite::handOverToMenu(con);
}
}  // namespace oracle
EOF
cat >oracle/oracle_test.cpp <<'EOF'
#include <gtest/gtest.h>
EOF
cat >oracle/program.json <<'EOF'
{
  "title": "The Oracle",
  "menuLine": "one fortune",
  "about": "one fortune, then any key",
  "summary": ["oracle: one fortune, then any key."],
  "keys": ["  any key          leave"],
  "manName": "one fortune for the asking",
  "package": "tells one fortune",
  "howToPlay": ["read the fortune; any key leaves"],
  "handsOverToMenu": true,
  "playsSound": false,
  "keyRow": "Q"
}
EOF
printf '.SH DESCRIPTION\n.B oracle\ntells one fortune.\n.SH KEYS\n.TP\nany key\nLeave the program.\n' >man/oracle.6
mkdir tests/screens/oracle
printf '# The fortune.\nprogram oracle\n' >tests/screens/oracle/fortune.screen
sed -i 's/^set(SUITE_PROGRAMS horoscope tablets mindcards)$/set(SUITE_PROGRAMS horoscope tablets mindcards oracle)/' CMakeLists.txt
grep -q 'mindcards oracle)' CMakeLists.txt || fail "the list is not where the recipe says"

configure() { cmake -S . -B "$work/build" -G Ninja >"$work/configure.log" 2>&1; }
configure || { cat "$work/configure.log"; fail "the tree with the fourth program does not configure"; }
build="$work/build"
expect() {  # expect FILE TEXT: FILE (in the build tree) holds TEXT
  grep -qF -- "$2" "$build/$1" || fail "$1 does not have: $2"
}
expect generated/suite/program_list.h '.name = "oracle"'
expect generated/suite/program_list.h '.menuLine = "one fortune"'
expect man/oracle.6 'oracle \- one fortune for the asking'
expect man/oracle.6 '.BR fortune\-suite (6)'
expect man/horoscope.6 '.BR oracle (6)'
expect man/fortune-suite.6 '.BR oracle (6),'
expect man/fortune-suite.6 'starts its four programs'
expect CPackConfig.cmake 'Four small fortune-telling programs'
expect CPackConfig.cmake "and oracle tells"
expect windows-program-list.txt '  oracle.exe         read the fortune; any key leaves'
expect windows-program-list.txt "  fortune-suite.exe  the menu: 1, 2, 3 and 4 start the programs below;"
expect suite-programs.sh 'SUITE_PROGRAMS="horoscope tablets mindcards oracle"'
expect tests/suite_programs.cpp '&oracle::run'
echo "the fourth program reaches every list"

# Each part left out in turn: the configure fails and names it.
missing() {  # missing PATH MESSAGE
  mv "$1" "$work/aside"
  if configure; then mv "$work/aside" "$1"; fail "a configure without $1 passed"; fi
  grep -qF -- "$2" "$work/configure.log" || { cat "$work/configure.log"; mv "$work/aside" "$1"; fail "without $1: not named"; }
  mv "$work/aside" "$1"
  echo "without $1: $2"
}
missing oracle/program.json "no oracle/program.json"
missing man/oracle.6 "no manual page's own part man/oracle.6"
missing tests/screens/oracle "no screen files tests/screens/oracle/"
missing oracle/oracle.h "no oracle/oracle.h"
missing oracle "has no folder oracle/"

# A word of program.json left out is named too.
cp oracle/program.json "$work/program.json"
grep -v '"menuLine"' "$work/program.json" >oracle/program.json
if configure; then fail "a program.json without menuLine passed"; fi
grep -qF 'no "menuLine"' "$work/configure.log" || { cat "$work/configure.log"; fail "menuLine not named"; }
echo 'without "menuLine": named'
cp "$work/program.json" oracle/program.json
configure || fail "the tree does not configure again"
