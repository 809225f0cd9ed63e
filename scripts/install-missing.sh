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
apt=("${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o "DPkg::Lock::Timeout=$wait_s")
lock=/var/lib/dpkg/lock-frontend
if [ -e "$lock" ] && command -v flock >/dev/null && ! "${sudo_cmd[@]}" flock -n "$lock" true 2>/dev/null; then
  echo "Another package install holds $lock: waiting for it (up to $wait_s s)"
fi
"${apt[@]}" update -qq
if ! "${apt[@]}" install -y -qq "${missing[@]}" >/dev/null; then
  echo "install-missing: apt-get could not install: ${missing[*]}" >&2
  exit 1
fi
