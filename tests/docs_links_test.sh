#!/usr/bin/env bash
# The documentation's links: every relative link and picture of README.md and
# docs/*.md names a file of the tree and, after '#', a heading of that page
# (as code hosts make anchors of headings), and README.md links every page of
# docs/. Usage: tests/docs_links_test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bad=0
fail() { echo "$*" >&2; bad=1; }

# anchors <page>: the anchor of each heading of a markdown page.
anchors() {
  grep '^#' "$1" | sed -e 's/^#* *//' | tr '[:upper:]' '[:lower:]' | sed -e 's/[^a-z0-9 _-]//g' -e 's/ /-/g'
}

pages=(README.md docs/*.md)
for page in "${pages[@]}"; do
  dir=$(dirname "$page")
  # Links and pictures: ](target), where target is not an address.
  while IFS= read -r target; do
    case $target in http://* | https://* | mailto:*) continue ;; esac
    file=${target%%#*} anchor=
    [[ $target == *#* ]] && anchor=${target#*#}
    path=$page
    [ -n "$file" ] && path="$dir/$file"
    if [ ! -e "$path" ]; then
      fail "$page: links to $target, which is not there"
    elif [ -n "$anchor" ] && ! anchors "$path" | grep -qx -- "$anchor"; then
      fail "$page: links to $target, but $file has no heading for #$anchor"
    fi
  done < <(grep -o '](\([^)]*\))' "$page" | sed -e 's/^](//' -e 's/)$//')
done

for page in docs/*.md; do
  grep -q "](${page})" README.md || fail "README.md does not link $page"
done
[ $bad = 0 ] && echo "docs links: ${#pages[@]} pages, every link found"
exit $bad
