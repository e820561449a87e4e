#!/usr/bin/env bash
# id3v1tag --to-id3v2 over many files against the floor of any tool whose tag
# grows at the front: copying the same files beside themselves, syncing the
# copies (syncfs), renaming them over the files and syncing the folder. The
# files are generated MP3 files of a few hundred KB (silent frames and an
# ID3v1.1 tag in Windows-1251), in one folder of the file system the script
# runs on. Before each run the files are put back as they were (not timed);
# runs are interleaved, the order rotating, after one warm-up round; the
# ratio is of the medians.
#
#   bench/cli_to_id3v2.sh [path of id3v1tag]
#
# Without a path the tool is built (Release) in build/bench, or in
# MEMID3V1_BENCH_BUILD. MEMID3V1_CLI_FILES (default 10000), MEMID3V1_CLI_KB
# (default 300), MEMID3V1_CLI_RUNS (default 7) and MEMID3V1_CLI_WORK (the
# folder for the files; default a new one under build/) set the rest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
count="${MEMID3V1_CLI_FILES:-10000}"
kilobytes="${MEMID3V1_CLI_KB:-300}"
runs="${MEMID3V1_CLI_RUNS:-7}"

source "$root/bench/cli_common.sh"
cli_bench_tool "$@"
mkdir -p "$root/build"
work="${MEMID3V1_CLI_WORK:-$(mktemp -d "$root/build/cli-to-id3v2.XXXXXX")}"
trap 'rm -rf "$work"' EXIT
cd "$work"
stat -f -c 'file system: %T' .
echo "$(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg)"

python3 - "$tool" "$count" "$kilobytes" "$runs" <<'MEASURE'
import ctypes, os, shutil, statistics, sys, time
tool, count, kilobytes, runs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
libc = ctypes.CDLL(None, use_errno=True)
frame = b"\xff\xfb\x90\x64" + bytes(413)
def field(text, width):
    data = text.encode("cp1251")[:width]
    return data + bytes(width - len(data))
originals = []
for i in range(count):
    tag = (b"TAG" + field(f"Песня номер {i}", 30) + field("Исполнитель", 30)
           + field("Альбом", 30) + b"1999" + field("", 28) + bytes([0, 1 + i % 99, 17]))
    originals.append(frame * (kilobytes * 1024 // len(frame)) + tag)
files = [f"files/{i:06d}.mp3" for i in range(count)]
os.makedirs("files", exist_ok=True)

def restore():
    for name, data in zip(files, originals):
        with open(name, "wb") as out:
            out.write(data)
    os.sync()

def syncfs(path):
    fd = os.open(path, os.O_RDONLY)
    try:
        if libc.syncfs(fd) != 0:
            sys.exit("syncfs failed")
    finally:
        os.close(fd)

def tool_run():
    pid = os.posix_spawn(tool, [tool, "-q", "--code-page=cp1251", "--to-id3v2", "-r", "files"],
                         os.environ)
    _, status = os.waitpid(pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("id3v1tag failed")

def copy_floor():
    copies = []
    for name in files:
        copy = os.path.join("files", "." + os.path.basename(name) + ".copy")
        shutil.copyfile(name, copy)
        copies.append(copy)
    syncfs("files")
    for copy, name in zip(copies, files):
        os.rename(copy, name)
    fd = os.open("files", os.O_RDONLY | os.O_DIRECTORY)
    os.fsync(fd)
    os.close(fd)

jobs = {"id3v1tag --to-id3v2": tool_run, "copy + syncfs + rename": copy_floor}
times = {name: [] for name in jobs}
names = list(jobs)
for round in range(runs + 1):
    for k in range(len(names)):
        name = names[(round + k) % len(names)]
        restore()
        start = time.perf_counter()
        jobs[name]()
        elapsed = (time.perf_counter() - start) * 1000
        if round >= 1:
            times[name].append(elapsed)
print(f"{count} files of {kilobytes} KB, {runs} interleaved runs each")
median = {n: statistics.median(t) for n, t in times.items()}
for n in names:
    print(f"  {n:24} {median[n]:9.1f} ms median {min(times[n]):9.1f} fastest {max(times[n]):9.1f} slowest")
print(f"  --to-id3v2 / floor: {median['id3v1tag --to-id3v2'] / median['copy + syncfs + rename']:.2f}")
MEASURE
