#!/usr/bin/env bash
# Lints manual pages: groff with every warning, and mandoc's lint (style
# notes included). Any message fails. Usage: tests/man_lint.sh PAGE...
set -uo pipefail
# The pages as a reader in any locale sees them: man refuses a locale that
# is not generated ("can't set the locale"); C.UTF-8 is always there.
export LC_ALL=C.UTF-8
unset LANGUAGE
status=0
for page in "$@"; do
  messages=$( { groff -ww -z -man "$page"; mandoc -Tlint -W style "$page"; } 2>&1 )
  if [ -n "$messages" ]; then
    echo "$page:"
    echo "$messages"
    status=1
  fi
  # man -l renders it as a reader sees it, without warnings.
  rendered=$(MANWIDTH=80 man -l "$page" 2>&1 >/dev/null)
  if [ -n "$rendered" ]; then
    echo "$page (man -l): $rendered"
    status=1
  fi
done
[ $# -gt 0 ] || { echo "no pages given"; status=1; }
exit $status
