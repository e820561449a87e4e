#!/usr/bin/env bash
# Dumps every supported code page with the native build and with the Windows
# build under Wine and compares them (see compare.py).
#   compare-with-wine.sh NATIVE_BUILD_DIR WINDOWS_BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
native="$1/bin/code-page-dump"
windows="$2/bin/code-page-dump.exe"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
status=0
for page in 437 850 866 874 932 936 949 950 1250 1251 1252 1253 1254 1255 1256 1257 1258 \
            10000 10007 20127 20866 21866 28591 28592 28593 28594 28595 28596 28597 28598 28599 28603 28605 65001; do
  pairs=""
  case "$page" in 932|936|949|950) pairs="--pairs" ;; esac
  "$native" "$page" "$out/native-$page.txt" $pairs
  "$here/../../scripts/wine-run.sh" "$windows" "$page" "Z:${out//\//\\}\\wine-$page.txt" $pairs
  python3 "$here/compare.py" "$out/wine-$page.txt" "$out/native-$page.txt" || status=1
done
exit $status
