#!/usr/bin/env bash
# Measures code-page detection against uchardet alone (measure.cpp) on the
# held-out set of running text (heldout.tsv.gz beside this script, made once
# by make_heldout.py from gettext catalogues), with --descriptions on the
# second one (heldout-descriptions.tsv.gz, made once from Debian's translated
# package descriptions), with --manpages on the third (heldout-manpages.tsv.gz,
# made once from Debian's translated manual pages), or with --in-family on a
# set made from the word lists the statistics are trained on (make_set.py,
# from the evaluation side of its split): the tables of docs/code-pages.md,
# "How well it detects".
#   tests/code_page_detect/measure/measure.sh [--descriptions | --manpages | --in-family]
#       [--goals | --floor] [--answers FILE]
# --goals fails unless the detector reaches its goals, --floor when it falls
# below what it reached when the held-out set was made. The native build in
# build/native is used, or MEMID3V1_DETECT_BUILD when it is set.
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
cd "$root"
set_kind=held-out
case "${1:-}" in
  --in-family) set_kind=in-family; shift ;;
  --descriptions) set_kind=held-out-descriptions; shift ;;
  --manpages) set_kind=held-out-manpages; shift ;;
esac
if [ "$set_kind" = in-family ]; then
  "$root/scripts/install-deps.sh" train
else
  "$root/scripts/install-deps.sh" detect
fi
build="${MEMID3V1_DETECT_BUILD:-$root/build/native}"
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target code_page_detect_measure >/dev/null
mkdir -p "$build/code-page-detect"
set="$build/code-page-detect/$set_kind.tsv"
if [ "$set_kind" = in-family ]; then
  python3 "$root/lib/code_page_detect/model/make_set.py" --set "$set"
else
  gzip -dc "$root/tests/code_page_detect/measure/${set_kind/held-out/heldout}.tsv.gz" > "$set"
fi
echo "$set_kind set: $set"
"$build/bin/code_page_detect_measure" "$set" "$@"
