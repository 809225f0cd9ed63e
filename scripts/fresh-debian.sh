#!/usr/bin/env bash
# The README's two commands as a newcomer meets them, on a brand-new Debian 12
# machine: a minimal Debian 12 root (mmdebstrap's "important" variant, what
# a stock server has, without compilers, cmake or browsers, with git added
# as the newcomer adds it to clone), a clone of this repository's HEAD in it,
# and COMMAND run there as root in the clone's folder, in mount and process
# namespaces of the run's own (/proc, /sys, /dev, /dev/pts and /dev/shm of
# its own), with a clean environment. Needs root (it asks sudo otherwise).
#
# Usage: scripts/fresh-debian.sh [--refresh] [COMMAND...]
#   (none)     scripts/run.sh in a pseudo-terminal of 80x25 (the menu must
#              appear, and Q leave it with status 0), then scripts/test.sh,
#              then scripts/reproducible-test.sh
#   COMMAND    a shell command line, run with bash -c in the clone
#   --refresh  makes the pristine root again (else the cached one is used)
#
# Environment:
#   SUITE_FRESH_CACHE   where the pristine root (a tarball) and the packages
#                       the runs download are kept, so that a second run
#                       starts in seconds (default build-fresh/ in this tree)
#   SUITE_FRESH_LANG    LANG in the root (default en_US.UTF-8, which ssh
#                       passes on and which is not generated there; empty:
#                       unset)
#   SUITE_FRESH_LIMIT   the time limit of the whole run, in minutes (default 80)
#   SUITE_FRESH_MIRROR  the Debian 12 sources, one-line sources.list entries
#                       separated by "|" (default: those of this machine's
#                       own apt sources)
#
# Prints each phase's time and the exit status; removes the copy of the
# root (the cache stays); writes nothing else on the machine. Status: that
# of the failing phase, 124 when the time limit stopped the run.
# The root keeps no package lists and no packages; the packages that the
# runs download are kept in the cache all the same (mounted as the root's
# /var/cache/apt/archives), so that only the first run waits for them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

if [ "${1:-}" = --inside ]; then
  inside=1
  shift
else
  inside=0
fi

cache=${SUITE_FRESH_CACHE:-$root/build-fresh}
limit=${SUITE_FRESH_LIMIT:-80}
fresh_lang=${SUITE_FRESH_LANG-en_US.UTF-8}
suite_dir=/root/fortune-suite
say() { echo "fresh-debian: $*"; }
fail() { echo "fresh-debian: $*" >&2; exit 1; }
now() { date +%s; }
took() { echo "$(( $(now) - $1 )) s"; }

# ------------------------------------------------------------ in the namespaces
# Runs as process 1 of a PID namespace with a mount namespace of its own:
# the root's file systems, then each phase in it with chroot. Mounts made
# here vanish with the namespace.
if [ $inside = 1 ]; then
  copy=$1
  shift
  mount --make-rprivate /
  mount --bind "$copy" "$copy"
  mount -t proc -o nosuid,nodev,noexec proc "$copy/proc"
  mount -t sysfs -o nosuid,nodev,noexec,ro sysfs "$copy/sys" 2>/dev/null || mount --rbind -o ro /sys "$copy/sys"
  mount -t tmpfs -o nosuid,mode=755,size=16m dev "$copy/dev"
  for node in null zero full random urandom tty; do
    touch "$copy/dev/$node"
    mount --bind "/dev/$node" "$copy/dev/$node"
  done
  mkdir "$copy/dev/pts" "$copy/dev/shm"
  mount -t devpts -o newinstance,nosuid,noexec,gid=5,mode=620,ptmxmode=666 devpts "$copy/dev/pts"
  ln -s pts/ptmx "$copy/dev/ptmx"
  mount -t tmpfs -o nosuid,nodev,mode=1777 shm "$copy/dev/shm"
  ln -s /proc/self/fd "$copy/dev/fd"
  ln -s /proc/self/fd/0 "$copy/dev/stdin"
  ln -s /proc/self/fd/1 "$copy/dev/stdout"
  ln -s /proc/self/fd/2 "$copy/dev/stderr"
  mkdir -p "$cache/archives/partial"
  mount --bind "$cache/archives" "$copy/var/cache/apt/archives"
  # The machine's own network settings, as the newcomer's machine on this
  # network has them: its name server and the certificate authorities of
  # its site (a proxy's, say), for the https of npm's registry.
  cp /etc/resolv.conf "$copy/etc/resolv.conf"
  if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
    cp /usr/local/share/ca-certificates/*.crt "$copy/usr/local/share/ca-certificates/"
    chroot "$copy" update-ca-certificates >/dev/null 2>&1
  fi

  # What a login as root on a new server gives: a clean environment.
  environment=(HOME=/root USER=root LOGNAME=root SHELL=/bin/bash
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin)
  [ -n "$fresh_lang" ] && environment+=("LANG=$fresh_lang")
  in_root() { chroot "$copy" /usr/bin/env -i "${environment[@]}" "$@"; }

  # phase <name> <command...>: runs and times it; the run stops at a failure.
  phase() {
    local name=$1 start status=0
    shift
    say "== $name"
    start=$(now)
    "$@" || status=$?
    say "== $name: $( [ $status = 0 ] && echo passed || echo "FAILED (status $status)" ) in $(took "$start")"
    [ $status = 0 ] || exit $status
  }

  # The menu through scripts/run.sh in a pseudo-terminal of 80x25 (script(1)
  # in the root; its keys come from a pipe that stays open): once the menu is
  # on the screen, Q leaves it, and the run must end with status 0.
  run_in_pty() {
    local log=$copy/tmp/run.typescript keys=$copy/tmp/run.keys pid status=0
    mkfifo "$keys"
    in_root /usr/bin/script -qfec "stty rows 25 cols 80; cd $suite_dir && TERM=xterm-256color exec scripts/run.sh" \
      /tmp/run.typescript <"$keys" >"$copy/tmp/run.out" 2>&1 &
    pid=$!
    exec 3>"$keys"
    screen() { sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' "$log" 2>/dev/null | tr -d '\r'; }
    until screen | grep -q "PRESS 1, 2 OR 3"; do
      if ! kill -0 $pid 2>/dev/null; then
        screen | tail -n 40
        echo "scripts/run.sh ended before the menu appeared"
        return 1
      fi
      sleep 1
    done
    say "the menu is on the screen"
    sleep 1
    printf q >&3
    for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    if kill -0 $pid 2>/dev/null; then
      echo "the menu did not leave on Q"
      kill $pid
      return 1
    fi
    wait $pid || status=$?
    exec 3>&-
    screen | grep -v "^$" | tail -n 3
    [ $status = 0 ] || { echo "scripts/run.sh: status $status"; return 1; }
  }

  if [ $# -eq 0 ]; then
    phase "scripts/run.sh (set-up, build, the menu in a terminal, Q)" run_in_pty
    phase "scripts/test.sh" in_root /bin/bash -c "cd $suite_dir && scripts/test.sh"
    phase "scripts/reproducible-test.sh" in_root /bin/bash -c "cd $suite_dir && scripts/reproducible-test.sh"
    say "the root has grown to $(du -sh --one-file-system "$copy" | cut -f1)"
  else
    phase "$(cut -c1-60 <<<"$*")" in_root /bin/bash -c "cd $suite_dir && $*"
  fi
  exit 0
fi

# ------------------------------------------------------------ on the machine
if [ "$(id -u)" -ne 0 ]; then
  say "needs root for chroot and the namespaces: asking sudo"
  exec sudo --preserve-env=SUITE_FRESH_CACHE,SUITE_FRESH_LANG,SUITE_FRESH_LIMIT,SUITE_FRESH_MIRROR "$0" "$@"
fi
refresh=0
if [ "${1:-}" = --refresh ]; then
  refresh=1
  shift
fi
git -C "$root" rev-parse --verify -q HEAD >/dev/null || fail "$root is not a git repository with a commit to clone"
unshare --mount --pid --fork true 2>/dev/null || fail "cannot make mount and process namespaces here (unshare --mount --pid)"
. "$root/scripts/packages.sh"
"$root/scripts/install-missing.sh" "${fresh_packages[@]}"

# The Debian 12 sources of this machine's own apt configuration.
mirrors=()
if [ -n "${SUITE_FRESH_MIRROR:-}" ]; then
  IFS='|' read -r -a mirrors <<<"$SUITE_FRESH_MIRROR"
else
  while read -r uri codename components; do
    mirrors+=("deb $uri $codename $components")
  done < <(apt-get indextargets --format '$(REPO_URI) $(CODENAME) $(COMPONENT)' 'Identifier: Packages' 'Origin: Debian' \
             | awk '$2 ~ /^bookworm/ { key = $1 " " $2; if (!(key in seen)) order[++n] = key; seen[key] = seen[key] " " $3 }
                    END { for (i = 1; i <= n; i++) print order[i] seen[order[i]] }')
fi
[ ${#mirrors[@]} -gt 0 ] || fail "no Debian 12 (bookworm) sources in this machine's apt configuration: set SUITE_FRESH_MIRROR"

start_all=$(now)
mkdir -p "$cache/archives/partial"
pristine=$cache/debian12-important.tar
if [ $refresh = 1 ] || [ ! -s "$pristine" ]; then
  say "== a pristine Debian 12 root, from: ${mirrors[*]}"
  start=$(now)
  # git and the certificates: what a newcomer adds to clone.
  mmdebstrap --quiet --mode=root --format=tar --variant=important --include=git,ca-certificates \
    --aptopt='Acquire::Retries "3"' \
    bookworm "$pristine.part" "${mirrors[@]}"
  mv "$pristine.part" "$pristine"
  say "== a pristine Debian 12 root: $(stat -c %s "$pristine") bytes in $(took "$start")"
else
  say "== the pristine root of $(date -r "$pristine" '+%Y-%m-%d %H:%M') ($pristine; --refresh makes it again)"
fi

# The root grows to some 7.5 GB with the packages and the builds.
free_gb=$(( $(df -P -k /var/tmp | awk 'NR == 2 { print $4 }') / 1024 / 1024 ))
[ "$free_gb" -ge 12 ] || fail "the run needs 12 GB free in /var/tmp; it has $free_gb GB"
copy=$(mktemp -d /var/tmp/fortune-suite-fresh.XXXXXX)
cleanup() {
  if grep -qF " $copy" /proc/self/mountinfo; then
    echo "fresh-debian: $copy is still mounted; not removed" >&2
  else
    rm -rf "$copy"
  fi
}
trap cleanup EXIT
start=$(now)
tar -xf "$pristine" -C "$copy"
# The newcomer's clone.
git clone --quiet --no-local "$root" "$copy$suite_dir"
say "== the root unpacked and the repository cloned ($(git -C "$root" log -1 --format='%h %s' | cut -c1-60)) in $(took "$start")"

status=0
timeout --kill-after=30 "${limit}m" \
  unshare --mount --pid --fork --kill-child --propagation private \
  env -i PATH="$PATH" SUITE_FRESH_CACHE="$cache" SUITE_FRESH_LANG="$fresh_lang" \
  "$root/scripts/fresh-debian.sh" --inside "$copy" "$@" || status=$?
[ $status = 124 ] && say "stopped: the time limit of $limit minutes"
say "exit status $status, in all $(took "$start_all")"
exit $status
