#!/usr/bin/env bash
# Makes samples/sample.mp3: eight silent MPEG-1 Layer III frames (128 kbit/s,
# 44.1 kHz, 417 bytes each, header FF FB 90 64) and an ID3v1.1 tag written by
# id3v1tag.   make-sample.sh [path of id3v1tag]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
tool="${1:-$root/build/native/bin/id3v1tag}"
out="$root/samples/sample.mp3"
mkdir -p "$root/samples"
: >"$out"
for _ in 1 2 3 4 5 6 7 8; do
  printf '\xff\xfb\x90\x64' >>"$out"
  head -c 413 /dev/zero >>"$out"
done
"$tool" -q --title="Eight Silent Frames" --artist="The Zero Bytes" --album="Samples of Nothing" \
  --year=2024 --comment="Made by id3v1tag" --track=3 --genre=Ambient "$out"
