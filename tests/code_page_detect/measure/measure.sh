#!/usr/bin/env bash
# Makes the labelled set of tags from Debian's packaged word lists
# (make_set.py) and measures code-page detection on it against uchardet alone
# (measure.cpp): the table of docs/code-pages.md, "How well it detects".
#   tests/code_page_detect/measure/measure.sh [--goals] [--answers FILE]
# --goals fails unless the detector reaches its goals. The native build in
# build/native is used, or MEMID3V1_DETECT_BUILD when it is set.
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
cd "$root"
"$root/scripts/install-deps.sh" detect
build="${MEMID3V1_DETECT_BUILD:-$root/build/native}"
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target code_page_detect_measure >/dev/null
mkdir -p "$build/code-page-detect"
set="$build/code-page-detect/set.tsv"
python3 "$root/lib/code_page_detect/model/make_set.py" --set "$set"
"$build/bin/code_page_detect_measure" "$set" "$@"
