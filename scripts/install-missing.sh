#!/usr/bin/env bash
# Installs those of the given Debian packages that are missing, with apt-get
# (through sudo when not root). When another install holds the package lock
# (an unattended upgrade in a new machine's first minutes, say), apt-get
# waits for it, up to SUITE_APT_LOCK_WAIT seconds (default 900), and says
# whom it waits for. Usage: scripts/install-missing.sh PACKAGE...
set -euo pipefail
missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
wait_s=${SUITE_APT_LOCK_WAIT:-900}
# A locale that is named but not generated here (ssh passes the client's on)
# makes every perl of the package scripts warn: C.UTF-8 is always there.
[ -z "$(locale 2>&1 >/dev/null)" ] || export LC_ALL=C.UTF-8
apt=("${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o "DPkg::Lock::Timeout=$wait_s")
# Who holds the package lock now, if anyone (lslocks, of util-linux).
holder=$(lslocks --noheadings --raw --output PID,COMMAND,PATH 2>/dev/null \
  | awk '$3 == "/var/lib/dpkg/lock-frontend" || $3 == "/var/lib/dpkg/lock" { print $2 " (process " $1 ")"; exit }' || true)
[ -z "$holder" ] || echo "The package lock is held by $holder: waiting for it (up to $wait_s s)"
"${apt[@]}" update -qq
if ! "${apt[@]}" install -y -qq "${missing[@]}" >/dev/null; then
  echo "install-missing: apt-get could not install: ${missing[*]}" >&2
  exit 1
fi
