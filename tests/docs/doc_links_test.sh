#!/usr/bin/env bash
# Every relative link of the README and of the pages under docs/ leads to a
# file that exists, and a link's #anchor to a heading of the page it names
# (anchors as GitHub makes them: lower case, punctuation dropped, spaces as
# hyphens). Links to web addresses are not followed.
#   doc_links_test.sh FOLDER   (the source tree, or an installed doc folder)
set -euo pipefail
export LC_ALL=C.UTF-8
root="$1"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The links of a Markdown file outside fenced code, one target a line.
links() {
  awk '/^[[:space:]]*```/ { fenced = !fenced; next } !fenced' "$1" |
    sed 's/`[^`]*`//g' | grep -o '\]([^)]*)' | sed 's/^](//; s/)$//' || true
}

# The anchors of a Markdown file's headings.
anchors() {
  awk '/^[[:space:]]*```/ { fenced = !fenced; next } !fenced && /^#+ /' "$1" |
    sed 's/^#* //' | tr '[:upper:]' '[:lower:]' | sed 's/[^[:alnum:]_ -]//g; s/ /-/g'
}

pages=("$root/README.md" "$root"/docs/*.md)
[ -f "${pages[0]}" ] || { echo "FAIL: no README.md in $root" >&2; exit 1; }
[ ${#pages[@]} -gt 1 ] && [ -f "${pages[1]}" ] || { echo "FAIL: no pages in $root/docs" >&2; exit 1; }
checked=0
for page in "${pages[@]}"; do
  folder="$(dirname "$page")"
  while IFS= read -r target; do
    case "$target" in http://*|https://*|mailto:*) continue ;; esac
    file="${target%%#*}"
    anchor=""
    [ "$file" != "$target" ] && anchor="${target#*#}"
    if [ -z "$file" ]; then file="$page"; else file="$folder/$file"; fi
    checked=$((checked + 1))
    if [ ! -e "$file" ]; then
      fail "${page#"$root"/}: $target: no such file"
    elif [ -n "$anchor" ] && ! anchors "$file" | grep -qxF "$anchor"; then
      fail "${page#"$root"/}: $target: no such heading"
    fi
  done < <(links "$page")
done
[ "$checked" -gt 0 ] || fail "no links found"
[ "$failures" -eq 0 ] || exit 1
echo "ok: $checked links in ${#pages[@]} pages"
