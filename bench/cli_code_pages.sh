#!/usr/bin/env bash
# What detecting the code page costs id3v1tag: "-r" over album folders of
# legacy tags (Windows-1251, Windows-1252 and Shift-JIS albums of ten tracks,
# generated) against the same with --code-page=auto-dir and --code-page=auto,
# at 20,000 and 100,000 files. Runs are interleaved (the order rotating, after
# two warm-up rounds), each one process started with posix_spawn, output to
# /dev/null; ratios are of the medians.
#
#   bench/cli_code_pages.sh [path of id3v1tag]
#
# Without a path the tool is built (Release) in build/bench, or in
# MEMID3V1_BENCH_BUILD. MEMID3V1_CLI_COUNTS (default "20000 100000"),
# MEMID3V1_CLI_RUNS (default 15) and MEMID3V1_CLI_WORK (the folder for the
# files; default a new one under build/) set the rest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
counts="${MEMID3V1_CLI_COUNTS:-20000 100000}"
runs="${MEMID3V1_CLI_RUNS:-15}"

source "$root/bench/cli_common.sh"
cli_bench_tool "$@"

mkdir -p "$root/build"
work="${MEMID3V1_CLI_WORK:-$(mktemp -d "$root/build/cli-code-pages.XXXXXX")}"
trap 'rm -rf "$work"' EXIT
for count in $counts; do
  python3 - "$work/files-$count" "$count" <<'GENERATE'
import os, random, sys
folder, count = sys.argv[1], int(sys.argv[2])
frame = b"\xff\xfb\x90\x64" + bytes(413)  # 128 kbit/s, 44.1 kHz, silent
albums = [
    ("cp1251", "Кино Звезда Группа Крови Пачка Сигарет Песня Без Слов Последний Герой Город".split()),
    ("cp1252", "Café Noël Été Über Mädchen Träume Señor Canción Kärlek Förälskad Cœur".split()),
    ("cp932", "東京 夜明け 桜 風の歌 ラブソング 青い空 さくら 海 夢 ひかり".split()),
]
rng = random.Random(5)
def field(text, codec, width):
    data = text.encode(codec)[:width]
    while True:  # cut at a character boundary, as tag writers do
        try:
            data.decode(codec)
            break
        except UnicodeDecodeError:
            data = data[:-1]
    return data + bytes(width - len(data))
for i in range(count):
    album = i // 10
    codec, words = albums[album % 3]
    where = os.path.join(folder, f"album{album:05d}")
    os.makedirs(where, exist_ok=True)
    pick = lambda n, seed: " ".join(random.Random(seed).sample(words, n))
    tag = (b"TAG" + field(pick(2, i) + f" {i % 10 + 1}", codec, 30)
           + field(pick(1, album * 7), codec, 30) + field(pick(2, album * 13), codec, 30)
           + field(str(1970 + album % 50), codec, 4) + field("", codec, 28)
           + bytes([0, 1 + i % 10, 17]))
    with open(os.path.join(where, f"track{i % 10:02d}.mp3"), "wb") as out:
        out.write(frame * 4 + tag)
GENERATE
done
cd "$work"
sync -f .

python3 - "$tool" "$runs" "$counts" <<'MEASURE'
import os, statistics, sys, time
tool, runs, counts = sys.argv[1], int(sys.argv[2]), sys.argv[3].split()
quiet = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
         (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)]

def spawn(argv):
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=quiet)
    _, status = os.waitpid(pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed: {argv}")

for count in counts:
    files = f"files-{count}"
    jobs = {
        "-r": [tool, "-q", "-r", files],
        "-r --code-page=auto-dir": [tool, "-q", "-r", "--code-page=auto-dir", files],
        "-r --code-page=auto": [tool, "-q", "-r", "--code-page=auto", files],
    }
    names = list(jobs)
    times = {n: [] for n in names}
    for round in range(runs + 2):
        for k in range(len(names)):
            name = names[(round + k) % len(names)]
            start = time.perf_counter()
            spawn(jobs[name])
            if round >= 2:
                times[name].append((time.perf_counter() - start) * 1000)
    median = {n: statistics.median(t) for n, t in times.items()}
    print(f"{count} files, {runs} interleaved runs each")
    for n in names:
        print(f"  {n:26} {median[n]:8.1f} ms median {min(times[n]):8.1f} fastest "
              f"{max(times[n]):8.1f} slowest  {median[n] / median['-r']:.2f} of -r")
MEASURE
