#!/usr/bin/env bash
# Fails on an #include of a higher layer from a lower one. The layers, bottom
# first, are the rows of the layer table in docs/architecture.md; a row's places
# are the backquoted paths of its second column (a folder `console/model/`,
# or the start of file names, `console/codec/cp437`), and a file belongs
# to the row with the longest place that starts its path. The folders of the
# programs given as arguments join the last row (the programs). Tests
# (*_test.cpp) may include what they test from any layer and are not
# checked; includes of paths outside the table (the standard library, tests/)
# are not either. Needs no git. Usage: scripts/check-layers.sh [program folder...]
set -euo pipefail
cd "$(dirname "$0")/.."

places=$(awk '
  /^## The layers/ { inside = 1; next }
  inside && /^## / { exit }
  inside && /^\| / && !/^\| layer / && !/^\| *-/ {
    split($0, column, "|")
    rank++
    text = column[3]
    while (match(text, /`[^`]+`/)) {
      print rank, substr(text, RSTART + 1, RLENGTH - 2)
      text = substr(text, RSTART + RLENGTH)
    }
  }' docs/architecture.md)
[ -n "$places" ] || { echo "check-layers: no layer table in docs/architecture.md" >&2; exit 1; }
top=$(tail -n 1 <<<"$places" | cut -d' ' -f1)
for program in "$@"; do places+=$'\n'"$top $program/"; done

# The sources of the places, found in the tree itself (not asked of git, so
# that a copy without its history, a release tarball, is checked the same):
# a folder's files, or the files of a folder whose names start with a place
# that is not a folder.
sources=$(cut -d' ' -f2 <<<"$places" | sed 's|/$||' | sort -u | while read -r place; do
  if [ -d "$place" ]; then
    find "$place" -type f
  elif [ -d "$(dirname "$place")" ]; then
    find "$(dirname "$place")" -maxdepth 1 -type f -name "$(basename "$place")*"
  fi
done | grep -E '\.(cpp|h)$' | grep -v '_test\.cpp$' | LC_ALL=C sort -u || true)
[ -n "$sources" ] || { echo "check-layers: no sources found" >&2; exit 1; }

# file:line:included path, for every quoted include of the sources.
includes=$(xargs grep -Hn '^#include "' <<<"$sources" | sed 's/^\([^:]*\):\([0-9]*\):#include "\([^"]*\)".*/\1:\2:\3/')

awk -v places="$places" '
  BEGIN {
    n = split(places, lines, "\n")
    for (i = 1; i <= n; i++) { split(lines[i], f, " "); rank[i] = f[1]; place[i] = f[2] }
  }
  function layer(path,   i, best, length_) {
    best = 0; length_ = 0
    for (i = 1; i <= n; i++)
      if (index(path, place[i]) == 1 && length(place[i]) > length_) { best = rank[i]; length_ = length(place[i]) }
    return best
  }
  {
    split($0, f, ":")
    from = layer(f[1]); to = layer(f[3])
    if (from > 0 && to > from) { printf "%s:%s: includes %s, a higher layer\n", f[1], f[2], f[3]; bad = 1 }
  }
  END { exit bad }' <<<"$includes" || { echo "check-layers: a lower layer includes a higher one (layers: docs/architecture.md)" >&2; exit 1; }
echo "check-layers: $(wc -l <<<"$sources") sources, no include of a higher layer"
