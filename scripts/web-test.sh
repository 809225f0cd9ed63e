#!/usr/bin/env bash
# Builds the web files, serves build-web/site on the loopback, plays each
# program in headless chromium and firefox-esr (web/tests/), then prints the web figures
# (web/bench.mjs). Installs what is missing on a Debian 12 machine first.
# The tests run in firefox-esr too; SUITE_FIREFOX=0 skips those, and
# SUITE_WEB_BENCH=0 the figures.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/web-build.sh
# The archive holds the site as served: the page files and, for each program
# of the suite's list, its page, .js and .wasm.
. build-web/wasm/suite-programs.sh
archive=$(ls build-web/fortune-suite-web-*.tar.gz)
listing=$(tar -tzf "$archive")
files=(site/index.html site/index.mjs site/suite.mjs site/suite.css site/programs.json site/sw.js site/manifest.webmanifest
  site/icon-192.png site/icon-512.png)
for program in $SUITE_PROGRAMS; do files+=("site/$program.html" "site/$program.js" "site/$program.wasm"); done
for file in "${files[@]}"; do
  grep -qx "$file" <<<"$listing" || { echo "$archive lacks $file"; exit 1; }
done
# The tests' view of a page (web/tests/hook.js) is theirs alone: no served
# file names it.
if grep -l '__suite' build-web/site/*; then
  echo "the files above of build-web/site carry the tests' hook"
  exit 1
fi

. scripts/packages.sh
packages=("${web_test_packages[@]}")
{ command -v node && command -v npm; } >/dev/null || packages+=("${web_node_packages[@]}")
scripts/install-missing.sh "${packages[@]}"

# playwright-core and puppeteer-core only: they drive Debian's chromium and
# firefox-esr and download no browser.
if [ ! -d web/node_modules/playwright-core ] || [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
fi

# The server picks a free port itself (port 0) and names it on its first line.
log=$(mktemp)
python3 -u -m http.server --bind 127.0.0.1 --directory build-web/site 0 >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$log"' EXIT
port=
for _ in $(seq 100); do
  port=$(sed -n 's/.* port \([0-9][0-9]*\).*/\1/p' "$log" | head -n 1)
  [ -n "$port" ] && break
  kill -0 "$server" 2>/dev/null || { cat "$log"; exit 1; }
  sleep 0.1
done
[ -n "$port" ] || { echo "The web server did not start"; cat "$log"; exit 1; }

export SUITE_URL="http://127.0.0.1:$port/"
CHROMIUM=$(command -v chromium)
export CHROMIUM
node --test web/tests/*.test.mjs
if [ "${SUITE_WEB_BENCH:-1}" != 0 ]; then
  node web/bench.mjs
fi
