#!/usr/bin/env bash
# Copies the source tree, as a clean checkout or a release tarball holds it,
# into the folder DEST: in a git work tree the files git knows and those it
# does not ignore, as they are now; elsewhere every file but the build
# folders (build*/), web/node_modules/ and .git. Never git's own files.
# Usage: scripts/copy-tree.sh DEST
set -euo pipefail
[ $# = 1 ] || { echo "Usage: scripts/copy-tree.sh DEST" >&2; exit 2; }
dest=$1
mkdir -p "$dest"
cd "$(dirname "$0")/.."
if command -v git >/dev/null && git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard \
    | tar --null --files-from=- --ignore-failed-read -cf - 2>/dev/null | tar -xf - -C "$dest"
else
  tar --exclude=./.git --exclude='./build*' --exclude=./web/node_modules -cf - . | tar -xf - -C "$dest"
fi
