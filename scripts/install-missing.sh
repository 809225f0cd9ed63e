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
# The services of the packages installed now that must stay off
# (services_left_off): a policy-rc.d of the install's own keeps the package
# from starting them (where the machine has none of its own: a container's
# denies every start already), and what the package enabled for the next
# boot is disabled after.
. "$(dirname "$0")/packages.sh"
off=()
for entry in "${services_left_off[@]}"; do
  [[ " ${missing[*]} " == *" ${entry%%=*} "* ]] && off+=("${entry#*=}")
done
policy=/usr/sbin/policy-rc.d
own_policy=0
if [ ${#off[@]} -gt 0 ] && [ ! -e "$policy" ]; then
  {
    echo '#!/bin/sh'
    echo '# Written by scripts/install-missing.sh for the while of one install.'
    echo 'for a in "$@"; do'
    for service in "${off[@]}"; do echo "  case \$a in $service|$service.service|$service.socket) exit 101 ;; esac"; done
    echo 'done'
    echo 'exit 0'
  } | "${sudo_cmd[@]}" tee "$policy" >/dev/null
  "${sudo_cmd[@]}" chmod 755 "$policy"
  own_policy=1
fi
remove_policy() { [ $own_policy = 0 ] || "${sudo_cmd[@]}" rm -f "$policy"; }
trap remove_policy EXIT
"${apt[@]}" update -qq
if ! "${apt[@]}" install -y -qq "${missing[@]}" >/dev/null; then
  echo "install-missing: apt-get could not install: ${missing[*]}" >&2
  exit 1
fi
for service in "${off[@]}"; do
  [ -d /run/systemd/system ] && "${sudo_cmd[@]}" systemctl disable --quiet "$service" 2>/dev/null || true
  echo "install-missing: the $service service was left off (systemctl enable --now $service starts it)"
done
