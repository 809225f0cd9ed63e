#!/usr/bin/env bash
# Sets up, builds and starts one program of the suite (horoscope by default)
# in the current terminal. The program hands over to ./TELVA.EXE when left.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
program=${1:-horoscope}
"$root/scripts/setup.sh"
exec "$root/build/$program/$program"
