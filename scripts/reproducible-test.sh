#!/usr/bin/env bash
# Builds the Windows zip, the web archive and the Debian package of this
# tree (scripts/windows-build.sh, scripts/web-build.sh, scripts/package.sh;
# nothing is rebuilt that is up to date), then again from a copy of the tree
# in another folder, deeper and with other names, and compares the two of
# each byte for byte: the same commit gives the same files wherever it is
# built. The copy (scripts/copy-tree.sh) has no git history; both builds
# take this tree's time stamp (scripts/source-date.sh). Installs what is
# missing, as the build scripts do.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
work=$(mktemp -d /tmp/fortune-suite-reproducible.XXXXXX)
trap 'rm -rf "$work"' EXIT
. scripts/source-date.sh

# build_all <tree>: the three packed files, each on a line.
build_all() {
  (
    cd "$1"
    scripts/windows-build.sh >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
    scripts/web-build.sh >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
    deb=$(scripts/package.sh 2>"$work/log" | tail -n 1) || { cat "$work/log"; exit 1; }
    ls "$PWD"/build-windows/fortune-suite-windows-*.zip "$PWD"/build-web/fortune-suite-web-*.tar.gz
    echo "$deb"
  )
}

echo "== Built here: $root"
here=$(build_all "$root")
elsewhere="$work/another folder/fortune-suite-copy"
scripts/copy-tree.sh "$elsewhere"
echo "== Built again in: $elsewhere"
there=$(build_all "$elsewhere")

status=0
while read -r ours <&3 && read -r theirs <&4; do
  name=${ours#"$root/"}
  if cmp -s "$ours" "$theirs"; then
    echo "identical: $name ($(stat -c %s "$ours") bytes, $(sha256sum "$ours" | cut -c1-16))"
  else
    echo "DIFFERENT: $name ($(stat -c %s "$ours") against $(stat -c %s "$theirs") bytes)"
    status=1
  fi
done 3<<<"$here" 4<<<"$there"
[ "$(wc -l <<<"$here")" = 3 ] && [ "$(wc -l <<<"$there")" = 3 ] || { echo "not every file was built"; status=1; }
exit $status
