#!/usr/bin/env bash
# The module's main job: build it and the command-line host id3v1tag, and show
# the tag of the bundled sample (or run id3v1tag with the arguments given).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
"$root/scripts/install-deps.sh" native
cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/native -j "$(nproc)" >/dev/null
[ $# -gt 0 ] || set -- samples/sample.mp3
exec build/native/bin/id3v1tag "$@"
