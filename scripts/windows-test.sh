#!/usr/bin/env bash
# Builds the Windows suite (scripts/windows-build.sh), makes a fresh wine
# prefix under build-windows/, and runs the programs and the menu under wine
# in tmux panes (tests/windows/wine_test.cpp): every screen cell by cell
# against the console's model, keys (Alt's release among them), break, the
# hand-over loop and its processes, sound without a device; a 120x30 console
# with a 9001-row buffer (80x25 while playing, a scroll undone, a kept larger
# window black beside the screen, the shell's console given back), QuickEdit
# off, the colour table, the notice at 60x20, the wait of a program alone on
# its console, the menu's message, /?, and each .exe's version information,
# icon and manifest and README.txt. Then prints the figures: the zip's size,
# the start-up under wine, and the CPU the whole wine process tree costs at a
# key wait. Installs wine and tmux if missing.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/windows-build.sh
. scripts/packages.sh
scripts/install-missing.sh "${windows_test_packages[@]}"

root=$PWD
export WINEPREFIX=$root/build-windows/wine-prefix
export WINEDEBUG=-all
export WINE_SUITE_DIR=$root/build-windows/suite
unset TMUX DISPLAY

# A fresh prefix (some 8 s), with wine's game-controller driver off: it keeps
# a few percent of a core busy whatever runs, which the idle figure is not
# about.
wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
wineboot -i >/dev/null 2>&1
wine reg add 'HKLM\System\CurrentControlSet\Services\winebus' /v 'Enable SDL' /t REG_DWORD /d 0 /f >/dev/null 2>&1
wineserver -k
wineserver -w
# One wine server for the whole run, so that no case waits for it to start.
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT

if [ ! -x build/tests/windows/wine_test ]; then
  cmake --build build --parallel 6 --target wine_test
fi
build/tests/windows/wine_test

# ---- Figures
peek() { wine "$WINE_SUITE_DIR/console_peek.exe" "$@" 2>/dev/null; }
socket=$(mktemp -u /tmp/fortune-suite-wine.XXXXXX)
pane() {  # pane <exe>: runs it in a fresh 80x25 pane
  tmux -S "$socket" -f /dev/null start-server \; set -g status off \; set -g default-size 80x25 \; \
    new-session -d -x 80 -y 25 -s suite "cd '$WINE_SUITE_DIR' && wine $1 2>/dev/null; sleep 600"
}
# The CPU time (clock ticks) of every process of this wine prefix, or of
# those whose command line holds $1.
tree_ticks() {
  local total=0 pid pattern=${1:-} fields
  for pid in $(grep -l -s -a "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ | cut -d/ -f3); do
    [ -z "$pattern" ] || grep -q -s -a -F "$pattern" "/proc/$pid/cmdline" || continue
    read -r -a fields < <(sed 's/^.*) //' "/proc/$pid/stat" 2>/dev/null) || continue
    [ ${#fields[@]} -ge 13 ] && total=$((total + fields[11] + fields[12]))
  done
  echo "$total"
}
share() { awk -v t="$1" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", 100 * t / hz / 10 }'; }
idle() {  # idle <exe> <what>: the tree's CPU share over 10 s at the first key wait
  pane "$1"
  sleep 4
  local before after own_before own_after
  before=$(tree_ticks) own_before=$(tree_ticks "$1")
  sleep 10
  after=$(tree_ticks) own_after=$(tree_ticks "$1")
  tmux -S "$socket" kill-server
  echo "idle CPU at $2: the wine process tree $(share $((after - before))) % of a core, $1 itself $(share $((own_after - own_before))) %"
}

version=$(sed -n 's/^project(fortune_suite VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip=build-windows/fortune-suite-windows-$version.zip
echo "figures of the Windows build:"
echo "zip: $zip, $(stat -c %s "$zip") bytes"
start=$(date +%s%N)
pane horoscope.exe
until peek screen horoscope.exe | head -1 | grep -q '^cursor 1 14 50'; do sleep 0.02; done
echo "start-up under wine, pane to the horoscope menu: $(( ($(date +%s%N) - start) / 1000000 )) ms"
tmux -S "$socket" kill-server
sleep 1
idle horoscope.exe "the horoscope menu (a blinking prompt)"
idle tablets.exe "tablets' title (nothing blinks)"
