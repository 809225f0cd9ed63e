#!/usr/bin/env bash
# Sets up what running needs, builds, and starts the suite's menu in the
# current terminal. With a program's name (horoscope, tablets, mindcards)
# that program starts first; in either case the programs run in the build
# tree's suite folder, so leaving one brings the menu back.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
program=${1:-}
case $program in
  ""|horoscope|tablets|mindcards) ;;
  *) echo "Usage: scripts/run.sh [horoscope | tablets | mindcards]" >&2; exit 2 ;;
esac
"$root/scripts/setup.sh"
[ -z "$program" ] && exec "$root/build/menu/fortune-suite"
cd "$root/build/menu/suite"
exec "./$program"
