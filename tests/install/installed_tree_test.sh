#!/usr/bin/env bash
# The installed tree as a user gets it: installed to a prefix that is then
# moved, the tool started every way a user starts it (the module must find
# the genre file beside the tool's resolved path each time), the
# documentation's links, and the example host built against the moved tree through find_package and
# through pkg-config.
#   installed_tree_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1" source="$2"
work="$(mktemp -d "${TMPDIR:-/tmp}/memid3v1-install-XXXXXX")"
trap 'rm -rf "$work"' EXIT
sample="$source/samples/sample.mp3"
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/first" >/dev/null
mv "$work/first" "$work/moved"
prefix="$work/moved"

# No path of the build or of the first prefix is left in the binaries.
for file in "$prefix"/lib/*.so.1 "$prefix"/libexec/memid3v1/id3v1tag; do
  runpath="$(readelf -d "$file" | grep -E 'RUNPATH|RPATH' || true)"
  case "$runpath" in *'$ORIGIN'*) ;; *) fail "$file: RUNPATH not relative to \$ORIGIN: $runpath" ;; esac
  case "$runpath" in *"$build"*|*"$work"*) fail "$file: absolute RUNPATH: $runpath" ;; esac
done

# The tool shows the sample's genre by name and warns of nothing (a missing
# genre list is a warning, and every genre a number without a name).
expect_genre() {  # label, command...
  local label="$1"; shift
  local out err
  out="$("$@" -q "$sample" 2>"$work/err")" || fail "$label: exit status $? ($(cat "$work/err"))"
  err="$(cat "$work/err")"
  [ -z "$err" ] || fail "$label: stderr: $err"
  grep -qx '  genre:   Ambient (26)' <<<"$out" || fail "$label: no genre name in: $out"
  echo "ok: $label"
}
mkdir "$work/elsewhere"
ln -s "$prefix/bin/id3v1tag" "$work/elsewhere/id3v1tag-link"
expect_genre "through bin/ (a symbolic link)" "$prefix/bin/id3v1tag"
expect_genre "by PATH" env PATH="$prefix/bin:$PATH" id3v1tag
expect_genre "by the real executable's path" "$prefix/libexec/memid3v1/id3v1tag"
expect_genre "through a link to the link" "$work/elsewhere/id3v1tag-link"
(cd "$work/elsewhere" && expect_genre "relative path from another folder" ../moved/bin/id3v1tag)
# The manual page reads, and the completion is where bash-completion looks.
man -l "$prefix/share/man/man1/id3v1tag.1.gz" 2>/dev/null | grep -q 'code-page' ||
  fail "the manual page is missing or does not read"
[ -s "$prefix/share/bash-completion/completions/id3v1tag" ] || fail "no bash completion"
# The README and the pages it links to are installed together.
bash "$source/tests/docs/doc_links_test.sh" "$prefix/share/doc/memid3v1" >/dev/null ||
  fail "the installed documentation has broken links"
version="$("$prefix/bin/id3v1tag" --version)"
grep -q '^module: .* 1\.00$' <<<"$version" || fail "--version: $version"
# The module and QVBase come from the tool's own folder (links into lib/),
# never from a copy elsewhere on the machine.
for pair in module:libMemID3V1.so.1 QVBase:libQVBase.so.1; do
  label="${pair%%:*}" library="${pair#*:}"
  [ "$(realpath "$prefix/libexec/memid3v1/$library")" = "$(realpath "$prefix/lib/$library")" ] ||
    fail "libexec/memid3v1/$library is no link to lib/$library"
  grep -qxF "$label file: $prefix/libexec/memid3v1/$library" <<<"$version" ||
    fail "--version does not name libexec/memid3v1/$library: $version"
done

expect_example() {  # label, program
  local out
  out="$("$2" "$sample")" || fail "$1: exit status $?"
  grep -qx 'Title   Eight Silent Frames' <<<"$out" || fail "$1: no title in: $out"
  grep -qx 'Genre   Ambient' <<<"$out" || fail "$1: no genre name in: $out"
  echo "ok: $1"
}
examples="$prefix/share/doc/memid3v1/examples/print_tag"
cmake -S "$examples" -B "$work/example-cmake" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/example-cmake" >/dev/null
expect_example "example host through find_package" "$work/example-cmake/print_tag"

export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
mkdir "$work/example-pc"
# shellcheck disable=SC2046
c++ -std=c++20 -o "$work/example-pc/print_tag" "$examples/print_tag.cpp" \
  $(pkg-config --cflags --libs memid3v1) -Wl,-rpath,"$(pkg-config --variable=libdir memid3v1)"
cp "$(pkg-config --variable=genrefile memid3v1)" "$work/example-pc/"
expect_example "example host through pkg-config" "$work/example-pc/print_tag"
