#!/usr/bin/env bash
# The man page and the bash completion of id3v1tag against the tool itself:
# the page renders without warnings and names every option of --help; the
# completion offers every option, code pages the tool takes and the genres
# of its list.
#   man_and_completion_test.sh TOOL MAN_PAGE COMPLETION
set -uo pipefail
tool=$1 page=$2 completion=$3
failed=0
fail() { echo "FAIL: $*"; failed=1; }

long_options=$("$tool" --help | grep -o -- '--[a-z][a-z0-9-]*' | sort -u)
[ -n "$long_options" ] || fail "no options in --help"

warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man -l warns: $warnings"
rendered=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null | sed 's/\xe2\x80\x90/-/g')
for option in $long_options; do
  grep -q -- "$option" <<<"$rendered" || fail "the man page does not name $option"
done

# shellcheck source=/dev/null
source "$completion"
complete_words() {  # the words of a command line, the last one being completed
  COMP_WORDS=("$tool" "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _id3v1tag
  printf '%s\n' "${COMPREPLY[@]}"
}
offered=$(complete_words --)
for option in $long_options; do
  grep -qx -- "$option=\?" <<<"$offered" || fail "the completion does not offer $option"
done
[ "$(complete_words --code-page = koi)" = $'koi8-r\nkoi8-u' ] || fail "--code-page=koi"
[ "$(complete_words --fields = title,ar)" = "title,artist" ] || fail "--fields=title,ar"
[ "$(complete_words --genre = 'Hard')" = $'Hard Rock\nHardcore' ] || fail "--genre=Hard"
# The value as the next word, after a long or a short option.
[ "$(complete_words --genre 'Hard')" = $'Hard Rock\nHardcore' ] || fail "--genre Hard"
[ "$(complete_words -q -g 'Hard')" = $'Hard Rock\nHardcore' ] || fail "-g Hard"
[ "$(complete_words --code-page koi)" = $'koi8-r\nkoi8-u' ] || fail "--code-page koi"
[ "$(complete_words --fields title,ar)" = "title,artist" ] || fail "--fields title,ar"
[ -z "$(complete_words -t '')" ] || fail "-t offers something for a title"
# Every short option of --help.
for option in $("$tool" --help | grep -o -- '^  -[a-zA-Z]' | sort -u); do
  grep -qx -- "$option" <<<"$(complete_words -)" || fail "the completion does not offer $option"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'TAG%125s' '' >"$work/song.mp3"
for codePage in $(complete_words --code-page = ''); do
  "$tool" -q --code-page="$codePage" "$work/song.mp3" >/dev/null ||
    fail "the tool refuses the code page $codePage the completion offers"
done
exit $failed
