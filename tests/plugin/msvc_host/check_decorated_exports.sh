#!/usr/bin/env bash
# Checks that the module exports every name Microsoft's C++ ABI gives the
# members of DQVLocalizeDll: the names come from compiling a declaration of
# the class (localize_names_probe.cpp) with clang for i686-pc-windows-msvc
# and listing its symbols with llvm-nm, not from a list of our own.
#   check_decorated_exports.sh CLANG LLVM_NM LLVM_READOBJ PROBE_SOURCE DLL WORK_DIR COUNT
# COUNT is how many decorated names the probe must give (methods and statics).
set -euo pipefail
clang="$1" nm="$2" readobj="$3" probe="$4" dll="$5" work="$6" count="$7"

mkdir -p "$work"
object="$work/localize_names_probe.obj"
"$clang" --target=i686-pc-windows-msvc -O0 -c "$probe" -o "$object"
# Defined and undefined symbols alike; C++ names in this ABI start with '?'.
mapfile -t names < <("$nm" --format=just-symbols "$object" | grep '^?' | sort -u)
if [ "${#names[@]}" -ne "$count" ]; then
  echo "the probe gave ${#names[@]} decorated names, not $count:" >&2
  printf '  %s\n' "${names[@]}" >&2
  exit 1
fi

exports="$("$readobj" --coff-exports "$dll" | sed -n 's/^ *Name: //p')"
missing=0
for name in "${names[@]}"; do
  if grep -qxF -- "$name" <<<"$exports"; then
    echo "exported: $name"
  else
    echo "NOT EXPORTED: $name" >&2
    missing=$((missing + 1))
  fi
done
[ "$missing" -eq 0 ]
