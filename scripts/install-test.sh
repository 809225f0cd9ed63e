#!/usr/bin/env bash
# The suite as users get it, checked from the outside:
# 1. a build without the tests (BUILD_TESTING=OFF) from a clean copy of the
#    tree (scripts/copy-tree.sh: no build folders), which must not look for
#    the test tools;
# 2. `cmake --install` of it into a temporary prefix: exactly the expected
#    files, then, from that prefix only, every program's --version, --help
#    (status 0) and a bad argument (status 2), and the menu played in a
#    pseudo-terminal (menu_e2e_test with SUITE_MENU), also after the prefix
#    is moved elsewhere;
# 3. the Debian package (scripts/package.sh): its files and Depends, lintian
#    without errors, and `dpkg -x` into a folder, whose programs are run as
#    above; the manual pages, installed and packaged, lint clean;
# 4. mindcards played with the SDL2 library hidden: it runs, silent.
# Runs after the test build (build/ with BUILD_TESTING=ON), whose
# menu_e2e_test and lint script it uses.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
work=$(mktemp -d /tmp/fortune-suite-install.XXXXXX)
trap 'rm -rf "$work"' EXIT
step() { echo "== $*"; }
fail() { echo "FAILED: $*" >&2; exit 1; }

menu_test=build/tests/menu_e2e_test
[ -x "$menu_test" ] || fail "$menu_test is missing: build the tests first (scripts/setup.sh --tests)"

step "Build without the tests from a clean copy of the tree"
scripts/copy-tree.sh "$work/src"
cmake -S "$work/src" -B "$work/build" -G Ninja -DBUILD_TESTING=OFF >"$work/configure.log" \
  || { cat "$work/configure.log"; fail "configure"; }
if grep -qiE "^(GTest_DIR|VTERM_FOUND|NCURSESW_FOUND)" "$work/build/CMakeCache.txt"; then
  fail "a build without the tests looked for a test tool"
fi
cmake --build "$work/build" --parallel >"$work/build.log" || { cat "$work/build.log"; fail "build"; }
[ -z "$(find "$work/build" -name '*_test' -type f)" ] || fail "tests were built with BUILD_TESTING=OFF"

# The programs, the menu and the version as the build lists them.
. "$work/build/suite-programs.sh"
version=$SUITE_VERSION
commands="$SUITE_PROGRAMS $SUITE_MENU_COMMAND"

# check_programs <bindir>: the command line of each program, run from there.
check_programs() {
  local bindir=$1 program out status
  for program in $commands; do
    out=$("$bindir/$program" --version) || fail "$program --version"
    echo "$out"
    [[ $out == "$program "*"$version" ]] || fail "$program --version: $out"
    out=$("$bindir/$program" --help) || fail "$program --help"
    [[ $out == "Usage: $program "* ]] || fail "$program --help: $out"
    status=0
    "$bindir/$program" --no-such-option 2>"$work/usage" >/dev/null || status=$?
    [ $status = 2 ] || fail "$program with a bad argument: status $status"
    [ "$(wc -l <"$work/usage")" = 1 ] || fail "$program: the usage is not one line"
  done
}

# play_menu <menu>: the suite played through the menu, in a pseudo-terminal.
play_menu() {
  SUITE_MENU=$1 "$menu_test" --gtest_brief=1 || fail "the menu at $1"
}

# lint_pages <page...>: groff, mandoc and man -l without a message.
lint_pages() {
  tests/man_lint.sh "$@" || fail "manual pages"
}

step "Install into a temporary prefix"
prefix="$work/prefix"
cmake --install "$work/build" --prefix "$prefix" >/dev/null
(cd "$prefix" && find . \( -type f -o -type l \) | LC_ALL=C sort) >"$work/installed"
{
  for program in $commands; do
    echo "./bin/$program"
    echo "./share/man/man6/$program.6"
  done
  for program in $SUITE_PROGRAMS; do echo "./lib/fortune-suite/$program"; done
  echo "./lib/fortune-suite/$SUITE_MENU_PROGRAM"
  echo "./share/doc/fortune-suite/README.md"
  echo "./share/doc/fortune-suite/examples/fortune-suite.conf"
  (cd docs && find . -type f \( -name "*.md" -o -name "*.svg" \) -print) \
    | sed "s|^\\.|./share/doc/fortune-suite/docs|"
} | LC_ALL=C sort >"$work/expected"
diff -u "$work/expected" "$work/installed" || fail "the installed files"
grep -v "^$prefix/" "$work/build/install_manifest.txt" && fail "written outside the prefix"
[ "$(readlink "$prefix/lib/fortune-suite/$SUITE_MENU_PROGRAM")" = "../../bin/$SUITE_MENU_COMMAND" ] || fail "$SUITE_MENU_PROGRAM link"
check_programs "$prefix/bin"
lint_pages "$prefix"/share/man/man6/*.6
play_menu "$prefix/bin/fortune-suite"
mv "$prefix" "$work/moved"
play_menu "$work/moved/bin/fortune-suite"

step "The Debian package"
deb=$(scripts/package.sh | tail -n 1)
echo "$deb"
dpkg-deb -f "$deb" Section | grep -qx games || fail "section"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for needed in libsdl2-2.0-0 libc6; do
  [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "Depends lacks $needed"
done
if grep -q "tinfo" "$work/build/CMakeCache.txt"; then
  [[ $depends == *libtinfo6* ]] || fail "Depends lacks libtinfo6"
fi
lintian --fail-on error --display-info "$deb" 2>&1 | tee "$work/lintian"
grep -q "^E:" "$work/lintian" && fail "lintian errors"
dpkg -x "$deb" "$work/deb"
for binary in "$work"/deb/usr/games/*; do
  file -b "$binary" | grep -q ", stripped" || fail "$binary is not stripped"
done
# The C++ run-time is linked in (scripts/package.sh): no program loads the
# shared one.
for binary in "$work"/deb/usr/games/*; do
  readelf -d "$binary" | grep -q "NEEDED.*libstdc++" && fail "$binary loads the shared libstdc++"
done
check_programs "$work/deb/usr/games"
mkdir "$work/man"
for page in "$work"/deb/usr/share/man/man6/*.6.gz; do
  gzip -dc "$page" >"$work/man/$(basename "$page" .gz)"
done
lint_pages "$work"/man/*.6
play_menu "$work/deb/usr/games/fortune-suite"

step "mindcards where SDL2 is missing"
# SDL2 is a Depends, but the programs must run (silent) without it: a game of
# mindcards, ring included, with the library hidden by an empty file mounted
# over it in a mount namespace of its own. Needs the rights to make one.
sdl=$(readlink -f "$(ldconfig -p | awk '/libSDL2-2.0.so.0 /{print $NF; exit}')")
if [ -n "$sdl" ] && unshare --mount true 2>/dev/null; then
  unshare --mount sh -c "mount --bind /dev/null '$sdl' && build/tests/e2e_test --gtest_filter='Mindcards*' --gtest_brief=1" \
    || fail "mindcards without SDL2"
else
  echo "skipped: no rights for a mount namespace here"
fi
echo "Install and package checks passed"
