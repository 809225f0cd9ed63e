#!/usr/bin/env bash
# The checks that meet the caller's locale, under each locale a caller may
# have: none, C, POSIX, C.UTF-8, and a name that this machine has not
# generated (en_US.UTF-8 as ssh passes it on, and LC_ALL naming one): the
# manual pages' lint (man refuses a locale it cannot set), the programs'
# command lines and a played program in a pseudo-terminal.
# Usage: tests/locales_test.sh <command_line_test> <e2e_test> PAGE...
set -uo pipefail
command_line_test=$1 e2e_test=$2
shift 2
here="$(cd "$(dirname "$0")" && pwd)"
status=0
while IFS='|' read -r name settings; do
  read -r -a environment <<<"$settings"
  row=0
  for check in "$here/man_lint.sh $*" "$command_line_test --gtest_brief=1" "$e2e_test --gtest_brief=1 --gtest_filter=Horoscope*"; do
    if ! out=$(env -u LANG -u LC_ALL -u LC_CTYPE -u LC_MESSAGES -u LANGUAGE "${environment[@]}" $check 2>&1); then
      echo "FAILED with $name: ${check%% *}"
      echo "$out" | tail -n 20
      row=1
    fi
  done
  echo "$name: $( [ $row = 0 ] && echo passed || echo failed )"
  [ $row = 0 ] || status=1
done <<'TABLE'
no locale|
LANG=C|LANG=C
LANG=POSIX|LANG=POSIX
LANG=C.UTF-8|LANG=C.UTF-8
LANG=en_US.UTF-8 (not generated)|LANG=en_US.UTF-8
LC_ALL=xx_YY.UTF-8 (no such locale)|LANG=C.UTF-8 LC_ALL=xx_YY.UTF-8
TABLE
exit $status
