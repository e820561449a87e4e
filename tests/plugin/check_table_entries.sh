#!/usr/bin/env bash
# Counts the entries of the tables of virtual operations in the objects of the
# Windows build: mingw-w64 puts each table in a section of its own,
# ".rdata$_ZTV<class>", of offset-to-top, the type-information pointer and
# one pointer (32 bits) per entry.
#   check_table_entries.sh OBJDUMP CLASS=ENTRIES... -- OBJECT_OR_ARCHIVE...
set -euo pipefail
objdump="$1"; shift
expected=()
while [ "$1" != "--" ]; do expected+=("$1"); shift; done
shift
sections="$("$objdump" -h "$@")"

failed=0
for row in "${expected[@]}"; do
  class="${row%=*}" entries="${row#*=}"
  section=".rdata\$_ZTV${#class}${class}"
  sizes="$(awk -v s="$section" '$2 == s { print $3 }' <<<"$sections" | sort -u)"
  if [ -z "$sizes" ]; then
    echo "$class: no table in the objects" >&2
    failed=1
    continue
  fi
  for size in $sizes; do
    found=$((0x$size / 4 - 2))
    if [ "$found" -eq "$entries" ]; then
      echo "$class: $found entries, as in the contract"
    else
      echo "$class: $found entries, the contract has $entries" >&2
      failed=1
    fi
  done
done
exit "$failed"
