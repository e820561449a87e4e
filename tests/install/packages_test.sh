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
expect ".tar.gz: the tool" '^  genre:   Ambient$' "$work"/tgz/*/bin/id3v1tag -q "$sample"

runtime_deb="$(one "$linux"/memid3v1_*.deb)"
dev_deb="$(one "$linux"/memid3v1-dev_*.deb)"
depends="$(dpkg-deb -f "$runtime_deb" Depends)"
for needed in libc6 libstdc++6; do
  grep -q "$needed" <<<"$depends" || fail "memid3v1.deb does not depend on $needed: $depends"
done
grep -q '^memid3v1 (= ' <<<"$(dpkg-deb -f "$dev_deb" Depends)" || fail "memid3v1-dev.deb: no dependency on memid3v1"
dpkg-deb -x "$runtime_deb" "$work/deb"
expect ".deb: the tool" '^  genre:   Ambient$' "$work/deb/usr/bin/id3v1tag" -q "$sample"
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

mkdir "$work/zip"
(cd "$work/zip" && unzip -q "$(one "$windows"/MemID3V1-*-win32.zip)")
tree="$(one "$work"/zip/*)"
for file in MemID3V1.dll QVBase.dll id3v1tag.exe DbParams.ini libstdc++-6.dll libgcc_s_dw2-1.dll \
  libwinpthread-1.dll; do
  [ -f "$tree/bin/$file" ] || fail "the ZIP has no bin/$file"
done
expect "ZIP: the documentation, every link resolving" '^ok: ' \
  bash "$source/tests/docs/doc_links_test.sh" "$tree"
if i686-w64-mingw32-objdump -h "$tree/bin/MemID3V1.dll" "$tree/bin/libstdc++-6.dll" | grep -q debug; then
  fail "the ZIP's DLLs are not stripped"
fi
cmake -S "$tree/examples/print_tag" -B "$work/example" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$source/cmake/toolchain-mingw-i686.cmake" -DCMAKE_PREFIX_PATH="$tree" >/dev/null
cmake --build "$work/example" >/dev/null
cp "$work/example/print_tag.exe" "$tree/bin/"
cp "$sample" "$work/sample.mp3"
cd "$work"
wine_run="$source/scripts/wine-run.sh"
expect "ZIP: id3v1tag.exe --version" '^module: .* 1\.00' "$wine_run" "$tree/bin/id3v1tag.exe" --version
expect "ZIP: id3v1tag.exe" '^  genre:   Ambient' "$wine_run" "$tree/bin/id3v1tag.exe" -q sample.mp3
expect "ZIP: the example host" '^Genre   Ambient' "$wine_run" "$tree/bin/print_tag.exe" sample.mp3
