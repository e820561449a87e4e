#!/usr/bin/env bash
# Installs the Debian packages a job needs, when they are missing.
#   install-deps.sh native   compilers, CMake, Ninja, GoogleTest
#   install-deps.sh all      native + mingw-w64 i686 and Wine (32-bit), valgrind,
#                            clang with libFuzzer and the sanitizer runtimes, lld
#   install-deps.sh bench    native + what the benchmarks use and compare with
#   install-deps.sh detect   native + uchardet, which the measurement of code-page
#                            detection on its held-out set compares with
#   install-deps.sh train    detect + the word lists the detector's statistics
#                            are counted from (and its in-family set made of)
#   install-deps.sh package  native + mingw-w64 i686 and what scripts/package.sh uses
# As root it installs them; otherwise it prints the command to run.
set -euo pipefail
what="${1:-all}"

# binutils-mingw-w64-i686: windres compiles the test string tables (.rc) natively too.
# pkg-config: the installed tree's test builds the example host through it.
packages=(cmake ninja-build g++ googletest nlohmann-json3-dev binutils-mingw-w64-i686 pkg-config)
# libtag1-dev: id3v1tag --to-id3v2 writes ID3v2 frames through TagLib; python3-mutagen
# reads them back in its tests.
packages+=(libtag1-dev python3-mutagen)
# man-db: the test of the id3v1tag man page renders it with man -l.
packages+=(man-db)
if [ "$what" = all ]; then
  packages+=(g++-mingw-w64-i686-posix binutils-mingw-w64-i686 wine wine32:i386 valgrind)
  # scripts/fuzz.sh: clang, libFuzzer and the sanitizer runtimes, llvm-symbolizer.
  # The Windows test host with Microsoft's C++ ABI: clang, lld (lld-link) and
  # llvm (llvm-dlltool, llvm-nm, llvm-readobj).
  packages+=(clang libclang-rt-14-dev llvm lld)
fi
# tests/code_page_detect/measure/measure.sh (also run by scripts/test-all.sh):
# uchardet to compare with on the held-out set, which is in the tree.
if [ "$what" = all ] || [ "$what" = detect ] || [ "$what" = train ]; then
  packages+=(pkg-config libuchardet-dev)
fi
# lib/code_page_detect/model/make_set.py: the packaged word lists and names the
# statistics are counted from, and measure.sh --in-family's set is made of.
if [ "$what" = train ]; then
  packages+=(python3 hunspell-en-us hunspell-de-de hunspell-fr hunspell-es hunspell-it
    hunspell-pt-pt hunspell-pt-br hunspell-nl hunspell-sv hunspell-da hunspell-no hunspell-is
    hunspell-ca hunspell-pl hunspell-cs hunspell-sk hunspell-hu hunspell-sl hunspell-hr
    hunspell-ro hunspell-ru hunspell-uk hunspell-be hunspell-bg hunspell-sr hunspell-el
    hunspell-tr hunspell-he hunspell-ar hunspell-lt hunspell-lv myspell-et hunspell-th
    hunspell-ko unicode-cldr-core mecab-ipadic opencc)
fi
# scripts/package.sh: the Windows build, dpkg-shlibdeps for the .deb
# dependencies; test-all.sh unpacks the Windows ZIP.
if [ "$what" = all ] || [ "$what" = package ]; then
  packages+=(g++-mingw-w64-i686-posix dpkg-dev unzip)
fi
if [ "$what" = bench ]; then
  # scripts/bench.sh: Google Benchmark and TagLib; bench/cli_many_files.sh:
  # hyperfine, GNU time, and mp3info and id3tool to compare with;
  # bench/cli_modes.sh: strace, which counts the system calls of writes.
  packages+=(libbenchmark-dev libtag1-dev pkg-config hyperfine time mp3info id3tool strace)
fi

# Locales the code-page tests run in (the system code page follows the locale).
test_locales=(ja_JP.UTF-8 ru_RU.UTF-8)
ensure_locales() {
  local have
  have="$(locale -a 2>/dev/null | tr 'A-Z' 'a-z' | sed 's/utf-8/utf8/')"
  local wanted=()
  for l in "${test_locales[@]}"; do
    echo "$have" | grep -qx "$(echo "$l" | tr 'A-Z' 'a-z' | sed 's/utf-8/utf8/')" || wanted+=("$l")
  done
  [ ${#wanted[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing locales for the tests: ${wanted[*]} (as root: add them to /etc/locale.gen and run locale-gen)" >&2
    return 1
  fi
  for l in "${wanted[@]}"; do
    grep -q "^$l UTF-8" /etc/locale.gen 2>/dev/null || echo "$l UTF-8" >> /etc/locale.gen
  done
  locale-gen >/dev/null
}

missing=()
packages+=(locales)
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  ensure_locales
  exit 0
fi

needs_i386=false
for p in "${missing[@]}"; do case "$p" in *:i386) needs_i386=true ;; esac; done

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them as root:" >&2
  $needs_i386 && echo "  dpkg --add-architecture i386" >&2
  echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
if $needs_i386 && ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
ensure_locales
