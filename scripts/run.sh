#!/usr/bin/env bash
# Sets up what running needs, builds, and starts the suite's menu in the
# current terminal. With a program's name (one of the suite's list:
# horoscope, tablets, mindcards) that program starts first; in either case
# the programs run in the build tree's suite folder, so leaving one brings
# the menu back.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
program=${1:-}
"$root/scripts/setup.sh"
# The programs as the build lists them.
. "$root/build/suite-programs.sh"
if [ -n "$program" ] && [[ " $SUITE_PROGRAMS " != *" $program "* ]]; then
  echo "Usage: scripts/run.sh [$(sed 's/ / | /g' <<<"$SUITE_PROGRAMS")]" >&2
  exit 2
fi
[ -z "$program" ] && exec "$root/build/menu/$SUITE_MENU_COMMAND"
cd "$root/build/menu/suite"
exec "./$program"
