#!/usr/bin/env bash
# The suite with a real screen reader: Orca, speaking through
# speech-dispatcher and espeak-ng into a null sound device, on an X server of
# its own (Xvfb) with its own session bus and accessibility bus, against
#   1. the reader mode in a VTE terminal (gnome-terminal): the menu, each
#      program's first screens, a refused reply, the phone line;
#   2. the drawn mode in the same terminal, for comparison;
#   3. the page in chromium (build-web/site, served on the loopback).
# The keys are typed with xdotool. What Orca sends to speech is read from its
# debug log ("SPEECH OUTPUT"), written as a transcript per run into the work
# folder, and checked: SUITE, CAPRICORN and THINK OF ANY NUMBER heard as
# words, the birth-date table heard in the reader mode, nothing of the
# reader mode spelled letter by letter. Not part of the test suite (it takes
# a minute and installs a desktop's worth of packages: a11y_packages of
# scripts/packages.sh); it builds what is missing (build/, and build-web/ for
# the page).
# Usage: scripts/a11y-check.sh [work folder]   (default: a new one under /tmp,
# kept, its transcripts named at the end)
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD

if [ "${1:-}" != --inside ]; then
  . scripts/packages.sh
  scripts/install-missing.sh "${a11y_packages[@]}"
  [ -x build/menu/fortune-suite ] || scripts/setup.sh
  [ -f build-web/site/horoscope.html ] || scripts/web-build.sh
  work=${1:-$(mktemp -d /tmp/suite-a11y.XXXXXX)}
  mkdir -p "$work/home/.config/speech-dispatcher" "$work/run"
  chmod 700 "$work/run"
  # Speech into ALSA's null device: espeak-ng renders every word, nothing
  # is played, nothing waits for a sound card.
  printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$work/home/.asoundrc"
  cat >"$work/home/.config/speech-dispatcher/speechd.conf" <<'EOF'
AudioOutputMethod "alsa"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
EOF
  # An X server on a free display (it names the display on fd 3).
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null || true' EXIT
  display=
  for _ in $(seq 100); do
    display=$(head -n 1 "$work/display" 2>/dev/null || true)
    [ -n "$display" ] && break
    sleep 0.1
  done
  [ -n "$display" ] || { echo "a11y-check: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
  status=0
  DISPLAY=:$display dbus-run-session -- "$0" --inside "$work" || status=$?
  echo "a11y-check: transcripts in $work: reader.txt drawn.txt page.txt"
  exit $status
fi

# ---------------------------------------------------------------- inside the session
work=$2
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/run
export GTK_MODULES=gail:atk-bridge GNOME_ACCESSIBILITY=1 NO_AT_BRIDGE=0 LANG=C.UTF-8
# What the bus starts (gnome-terminal's server, speech-dispatcher) runs in
# this environment too.
dbus-update-activation-environment DISPLAY HOME XDG_CONFIG_HOME XDG_RUNTIME_DIR GTK_MODULES GNOME_ACCESSIBILITY NO_AT_BRIDGE LANG
gsettings set org.gnome.desktop.interface toolkit-accessibility true
gsettings set org.gnome.desktop.a11y.applications screen-reader-enabled true
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/at-spi.log" 2>&1 &
sleep 1

orca_pid=
start_orca() {  # start_orca NAME: Orca, its debug log into NAME.debug
  rm -f "$work/$1.debug"
  orca --replace --debug-file "$work/$1.debug" -u "$work/orca-prefs" >"$work/$1.orca.log" 2>&1 &
  orca_pid=$!
  for _ in $(seq 100); do grep -q "SPEECH OUTPUT: 'Screen reader on." "$work/$1.debug" 2>/dev/null && return; sleep 0.1; done
  echo "a11y-check: Orca did not start" >&2
  return 1
}
stop_orca() {  # stop_orca NAME: Orca ended, what it said as NAME.txt
  kill "$orca_pid" 2>/dev/null || true
  wait "$orca_pid" 2>/dev/null || true
  # Each spoken text: from "SPEECH OUTPUT: '" to the closing quote, its
  # lines joined by " / ".
  awk -v q="'" '
    index($0, "SPEECH OUTPUT: " q) { inside = 1; sub(".*SPEECH OUTPUT: " q, ""); text = "" }
    inside {
      line = $0; sub(/^ +/, "", line)
      done = match(line, q " ?[[{]")
      if (done) line = substr(line, 1, RSTART - 1)
      text = text (text == "" ? "" : " / ") line
      if (done) { print text; inside = 0 }
    }' "$work/$1.debug" >"$work/$1.txt"
}
type_keys() {  # type_keys KEYS...: to the window with the focus; each a key name (xdotool key), text:TEXT or pause:SECONDS
  for k in "$@"; do
    case $k in
      text:*) xdotool type --delay 120 "${k#text:}" ;;
      pause:*) sleep "${k#pause:}" ;;
      *) xdotool key "$k" ;;
    esac
    sleep 0.4
  done
}
focus() {  # focus CLASS: the window of that class, once it shows, with the focus
  local window
  window=$(timeout 30 xdotool search --sync --onlyvisible --class "$1" | head -n 1)
  [ -n "$window" ] || { echo "a11y-check: no $1 window" >&2; return 1; }
  xdotool windowfocus --sync "$window"
  xdotool mousemove --window "$window" 100 100
  echo "$window"
}

failures=0
expect() {  # expect NAME TEXT: TEXT was heard in run NAME
  if grep -qF -- "$2" "$work/$1.txt"; then echo "  heard: $2"; else echo "  NOT HEARD in $1: $2"; failures=$((failures + 1)); fi
}
expect_not() {  # expect_not NAME REGEX: nothing heard in run NAME matches
  if grep -qE -- "$2" "$work/$1.txt"; then echo "  HEARD in $1: /$2/"; failures=$((failures + 1)); else echo "  not heard: /$2/"; fi
}

# The terminal's program starts once Orca is on the terminal, so the first
# screen is heard as it comes.
terminal_run() {  # terminal_run NAME COMMAND KEYS...
  local name=$1 command=$2; shift 2
  start_orca "$name"
  gnome-terminal --geometry=100x30 --wait -- bash -c "sleep 4; cd '$top/build/menu' && $command; sleep 1" \
    >"$work/$name.terminal.log" 2>&1 &
  local terminal=$!
  focus gnome-terminal >/dev/null
  sleep 6
  type_keys "$@"
  sleep 2
  wait "$terminal" 2>/dev/null || true
  stop_orca "$name"
}

echo "a11y-check: the reader mode in gnome-terminal"
terminal_run reader "./fortune-suite --reader" \
  1 pause:2 text:99 Return pause:2 BackSpace BackSpace text:13 Return pause:2 \
  2 pause:2 space pause:2 a pause:2 e pause:2 space pause:2 \
  3 pause:5 ctrl+backslash x
expect reader "THE FORTUNE SUITE"
expect reader "CAPRICORN"
expect reader "CHECK YOUR BIRTH DATE / AQUARIUS (Jan.20 to Feb.18) LEO (July 23 to Aug.22)"
expect reader "CANCER (June 22 to July 22) CAPRICORN (Dec.22 to Jan 18) / ENTER CHOICE"
expect reader "ENTER CHOICE 99"
expect reader "FORTUNE TELLING / TABLETS"
expect reader "NUMBER [25]"
expect reader "DOCUMENTATION"
expect reader "THINK OF ANY NUMBER FROM"
expect reader "IGNORE THE PHONE!"
expect_not reader "(^| )(T H E|M E N U|S U I T E|C A R D|T H I N K|D O C U M)( |$)"

echo "a11y-check: the drawn mode in gnome-terminal (for comparison)"
terminal_run drawn "./fortune-suite" 1 pause:2 ctrl+backslash x
expect drawn "CAPRICORN"

echo "a11y-check: the page in chromium"
log=$work/http.log
python3 -u -m http.server --bind 127.0.0.1 --directory "$top/build-web/site" 0 >"$log" 2>&1 &
server=$!
port=
for _ in $(seq 100); do
  port=$(sed -n 's/.* port \([0-9][0-9]*\).*/\1/p' "$log" | head -n 1)
  [ -n "$port" ] && break
  sleep 0.1
done
start_orca page
sandbox=()
[ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)  # chromium runs as root only without its sandbox
chromium "${sandbox[@]}" --force-renderer-accessibility --no-first-run --no-default-browser-check --disable-gpu \
  --user-data-dir="$work/chromium" --window-size=1200,900 "http://127.0.0.1:$port/horoscope.html" \
  >"$work/chromium.log" 2>&1 &
browser=$!
focus chromium >/dev/null
sleep 8
type_keys text:99 Return pause:2 BackSpace text:1 Return pause:3
stop_orca page
kill "$browser" "$server" 2>/dev/null || true
wait "$browser" "$server" 2>/dev/null || true
expect page "MENU"
expect page "CAPRICORN"
expect page "CHECK YOUR BIRTH DATE"

# The speech server Orca started, by the process number it wrote down.
speechd_pid=$(cat "$XDG_RUNTIME_DIR/speech-dispatcher/pid/speech-dispatcher.pid" 2>/dev/null || true)
[ -z "$speechd_pid" ] || kill "$speechd_pid" 2>/dev/null || true

[ $failures = 0 ] && echo "a11y-check: passed" || echo "a11y-check: $failures not heard as they should be"
[ $failures = 0 ]
