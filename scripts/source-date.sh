# Sourced by the scripts that pack what they build (scripts/package.sh,
# scripts/web-build.sh, scripts/windows-build.sh): the one time stamp of
# every file they pack, SOURCE_DATE_EPOCH, exported for the tools that honour
# it (CPack, strip). Kept when the caller sets it; else the last commit's
# time, or, in a copy without git's history (a release tarball), the time of
# the top CMakeLists.txt as the copy keeps it.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || true)
  [ -n "$SOURCE_DATE_EPOCH" ] || SOURCE_DATE_EPOCH=$(stat -c %Y CMakeLists.txt)
fi
export SOURCE_DATE_EPOCH
