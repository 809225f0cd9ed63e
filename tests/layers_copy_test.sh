#!/usr/bin/env bash
# The layer check in a copy of the tree without git's files, as a release
# tarball unpacks: it finds the same sources as in the tree, and an include
# of a higher layer from a lower one fails it, naming the file and line.
# Usage: tests/layers_copy_test.sh [program folder...] (as check-layers.sh)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work=$(mktemp -d /tmp/fortune-suite-layers.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

"$root/scripts/copy-tree.sh" "$work"
[ ! -e "$work/.git" ] || fail "the copy has git's files"
in_tree=$("$root/scripts/check-layers.sh" "$@")
in_copy=$("$work/scripts/check-layers.sh" "$@") || fail "the check fails in the copy: $in_copy"
echo "$in_copy"
[ "$in_copy" = "$in_tree" ] || fail "the copy gives \"$in_copy\", the tree \"$in_tree\""

# The model, the lowest layer, including the kit.
echo '#include "suite/kit.h"' >>"$work/console/model/text.cpp"
line=$(wc -l <"$work/console/model/text.cpp")
if out=$("$work/scripts/check-layers.sh" "$@" 2>&1); then fail "an include of a higher layer passed: $out"; fi
grep -qx "console/model/text.cpp:$line: includes suite/kit.h, a higher layer" <<<"$out" || fail "not named: $out"
echo "caught: $(head -n 1 <<<"$out")"
