#!/usr/bin/env bash
# The packages of scripts/package.sh as users unpack them: the Linux
# .tar.gz and .deb unpacked into empty folders and the tool run from there
# (the .deb's declared dependencies checked, the documentation's links
# followed); the Windows ZIP unzipped into
# an empty folder, the example host built against it through find_package
# and put beside the DLLs, the tool and the example run under Wine.
#   packages_test.sh SOURCE_DIR LINUX_PACKAGES WINDOWS_PACKAGES
set -euo pipefail
source="$(cd "$1" && pwd)" linux="$(cd "$2" && pwd)" windows="$(cd "$3" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/memid3v1-packages-XXXXXX")"
trap 'rm -rf "$work"' EXIT
sample="$source/samples/sample.mp3"
fail() { echo "FAIL: $*" >&2; exit 1; }
one() { local found=("$@"); [ ${#found[@]} -eq 1 ] && [ -e "${found[0]}" ] || fail "not one file: $*"; echo "${found[0]}"; }
expect() {  # label, pattern, command...
  local label="$1" pattern="$2"; shift 2
  local out
  out="$("$@" 2>&1)" || fail "$label: exit status $?: $out"
  grep -q -- "$pattern" <<<"$out" || fail "$label: no '$pattern' in: $out"
  echo "ok: $label"
}

mkdir "$work/tgz"
tar -xzf "$(one "$linux"/MemID3V1-*-Linux-*.tar.gz)" -C "$work/tgz"
expect ".tar.gz: the tool" '^  genre:   Ambient (26)$' "$work"/tgz/*/bin/id3v1tag -q "$sample"

runtime_deb="$(one "$linux"/memid3v1_*.deb)"
dev_deb="$(one "$linux"/memid3v1-dev_*.deb)"
depends="$(dpkg-deb -f "$runtime_deb" Depends)"
for needed in libc6 libstdc++6; do
  grep -q "$needed" <<<"$depends" || fail "memid3v1.deb does not depend on $needed: $depends"
done
grep -q '^memid3v1 (= ' <<<"$(dpkg-deb -f "$dev_deb" Depends)" || fail "memid3v1-dev.deb: no dependency on memid3v1"
dpkg-deb -x "$runtime_deb" "$work/deb"
expect ".deb: the tool" '^  genre:   Ambient (26)$' "$work/deb/usr/bin/id3v1tag" -q "$sample"
expect ".deb: the documentation, every link resolving" '^ok: ' \
  bash "$source/tests/docs/doc_links_test.sh" "$work/deb/usr/share/doc/memid3v1"
# The manual page compressed as Debian's policy asks, with gzip -9n: the
# header's flags without a file name, no time stamp, "maximum compression".
man_page="$work/deb/usr/share/man/man1/id3v1tag.1.gz"
[ -f "$man_page" ] || fail "memid3v1.deb has no usr/share/man/man1/id3v1tag.1.gz"
header="$(od -An -tx1 -N10 "$man_page" | tr -d ' \n')"
{ [ "${header:0:6}" = 1f8b08 ] && [ $((0x${header:6:2} & 0x08)) -eq 0 ] &&
  [ "${header:8:8}" = 00000000 ] && [ "${header:16:2}" = 02 ]; } ||
  fail "the manual page is not compressed with gzip -9n (header $header)"
gzip -dc "$man_page" | cmp -s - "$source/tools/id3v1tag/id3v1tag.1" || fail "the manual page differs from its source"
echo "ok: .deb: the manual page is compressed with gzip -9n"

# The ZIP unpacked where a user might put it: a path with spaces and letters
# outside ASCII, and a sample whose name is outside the ANSI code page.
place="$work/zip/Program Files/Müzik Мой"
mkdir -p "$place"
(cd "$place" && unzip -q "$(one "$windows"/MemID3V1-*-win32.zip)")
tree="$(one "$place"/*)"
# bin: the module, QVBase, the tool and its genre list, and the two runtime
# DLLs the module needs (libgcc's unwinder, shared with hosts, and what it
# imports); the tool and QVBase have their runtime linked in.
expected="DbParams.ini MemID3V1.dll QVBase.dll id3v1tag.exe libgcc_s_dw2-1.dll libwinpthread-1.dll"
actual="$(cd "$tree/bin" && LC_ALL=C ls | tr '\n' ' ' | sed 's/ $//')"
[ "$actual" = "$expected" ] || fail "the ZIP's bin holds '$actual', not '$expected'"
imports() { i686-w64-mingw32-objdump -p "$1" | sed -n 's/^\tDLL Name: //p' | tr '\n' ' '; }
for file in id3v1tag.exe QVBase.dll; do
  if grep -qiE 'libgcc|libstdc|winpthread' <<<"$(imports "$tree/bin/$file")"; then
    fail "bin/$file imports a runtime DLL: $(imports "$tree/bin/$file")"
  fi
done
if grep -qiE 'libstdc|winpthread' <<<"$(imports "$tree/bin/MemID3V1.dll")"; then
  fail "bin/MemID3V1.dll imports more than libgcc's DLL: $(imports "$tree/bin/MemID3V1.dll")"
fi
expect "ZIP: the documentation, every link resolving" '^ok: ' \
  bash "$source/tests/docs/doc_links_test.sh" "$tree"
if i686-w64-mingw32-objdump -h "$tree/bin/MemID3V1.dll" "$tree/bin/libgcc_s_dw2-1.dll" | grep -q debug; then
  fail "the ZIP's DLLs are not stripped"
fi
example="$work/example Ü ё"
cmake -S "$tree/examples/print_tag" -B "$example" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$source/cmake/toolchain-mingw-i686.cmake" -DCMAKE_PREFIX_PATH="$tree" >/dev/null
cmake --build "$example" >/dev/null
cp "$sample" "$work/Привет мир.mp3"
cd "$work"
wine_run="$source/scripts/wine-run.sh"
expect "ZIP: id3v1tag.exe --version" '^module: .* 1\.00' "$wine_run" "$tree/bin/id3v1tag.exe" --version
expect "ZIP: id3v1tag.exe" '^  genre:   Ambient' "$wine_run" "$tree/bin/id3v1tag.exe" "Привет мир.mp3"
expect "ZIP: the example host, as built" '^Genre   Ambient' "$wine_run" "$example/print_tag.exe" "Привет мир.mp3"
# A program built as with Microsoft's compiler, linked against the ZIP's
# MemID3V1.lib and QVBase.lib, runs beside the DLLs.
for library in MemID3V1.lib QVBase.lib; do
  [ -f "$tree/lib/$library" ] || fail "the ZIP has no lib/$library"
done
llvm-dlltool -m i386 -k -d "$source/tests/plugin/msvc_host/kernel32.def" -l "$work/kernel32.lib"
clang++ --target=i686-pc-windows-msvc -O2 -fno-exceptions -c "$source/tests/install/msvc_link_check.cpp" \
  -o "$work/msvc_link_check.obj"
lld-link /nologo /nodefaultlib /entry:CheckMain /subsystem:console "$work/msvc_link_check.obj" \
  "$tree/lib/MemID3V1.lib" "$tree/lib/QVBase.lib" "$work/kernel32.lib" /out:"$tree/bin/msvc_link_check.exe"
"$wine_run" "$tree/bin/msvc_link_check.exe" || fail "the program linked against the ZIP's .lib files: exit status $?"
rm "$tree/bin/msvc_link_check.exe"
echo "ok: ZIP: MemID3V1.lib and QVBase.lib link a Microsoft-ABI program"
# Without the runtime DLLs the tool still starts and names what is missing.
mkdir "$work/partial"
cp "$tree/bin/id3v1tag.exe" "$tree/bin/MemID3V1.dll" "$tree/bin/QVBase.dll" "$work/partial/"
out="$("$wine_run" "$work/partial/id3v1tag.exe" "Привет мир.mp3" 2>&1)" && fail "ran without libgcc_s_dw2-1.dll"
grep -q 'libgcc_s_dw2-1.dll' <<<"$out" || fail "the missing runtime DLL not named: $out"
echo "ok: ZIP: the tool without the runtime DLLs names the one missing"
