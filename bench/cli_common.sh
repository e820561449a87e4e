# Shared by the command-line benchmarks (sourced): the tool to time and the
# generated MP3 files (four silent MPEG-1 Layer III frames and an ID3v1.1 tag
# each).

# Sets tool: the path given, else id3v1tag built (Release) in build/bench or
# in MEMID3V1_BENCH_BUILD.
cli_bench_tool() {  # [path of id3v1tag]
  if [ $# -ge 1 ]; then
    tool="$(realpath "$1")"
    return
  fi
  local build="${MEMID3V1_BENCH_BUILD:-$root/build/bench}"
  "$root/scripts/install-deps.sh" bench
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMEMID3V1_TESTS=OFF \
    -DMEMID3V1_BENCH=ON >/dev/null
  cmake --build "$build" -j "$(nproc)" --target id3v1tag >/dev/null
  tool="$build/bin/id3v1tag"
}

# Stops with a message when a program the benchmark compares with is missing.
cli_bench_need() {  # program...
  local program
  for program in "$@"; do
    command -v "$program" >/dev/null || { echo "missing: $program (scripts/install-deps.sh bench)" >&2; exit 1; }
  done
}

# count files track000000.mp3 ... in a new folder.
make_mp3_files() {  # folder, count
  python3 - "$1" "$2" <<'GENERATE'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
os.makedirs(folder)
frame = b"\xff\xfb\x90\x64" + bytes(413)  # 128 kbit/s, 44.1 kHz, silent
words = ["Midnight", "River", "Echoes", "Silent", "Machine", "Blue", "Horizon",
         "Paper", "Hearts", "Live", "Northern", "Lights"]
def field(text, width):
    data = text.encode("latin-1")[:width]
    return data + bytes(width - len(data))
for i in range(count):
    tag = (b"TAG" + field(f"{words[i % 12]} {words[i * 7 % 12]} {i}", 30)
           + field(f"The {words[i * 5 % 12]}s", 30) + field(f"{words[i * 3 % 12]} Sessions", 30)
           + field(str(1960 + i % 60), 4) + field(f"Generated file {i}", 28)
           + bytes([0, 1 + i % 20, i % 192]))
    with open(os.path.join(folder, f"track{i:06d}.mp3"), "wb") as out:
        out.write(frame * 4 + tag)
GENERATE
}
