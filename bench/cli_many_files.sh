#!/usr/bin/env bash
# Shows the ID3v1 tags of many generated MP3 files (four silent MPEG-1 Layer
# III frames and an ID3v1.1 tag each, in a temporary folder) with id3v1tag,
# mp3info and id3tool, one process each over all files, output to /dev/null,
# and compares the median time of interleaved runs and the largest resident
# memory (as /usr/bin/time -v reports it) with 1,000 files and with all.
#
#   bench/cli_many_files.sh [path of id3v1tag]
#
# Without a path the tool is built (Release) in build/bench, or in
# MEMID3V1_BENCH_BUILD. MEMID3V1_CLI_FILES (default 10000) and
# MEMID3V1_CLI_RUNS (default 15) set the number of files and of timed runs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
count="${MEMID3V1_CLI_FILES:-10000}"
runs="${MEMID3V1_CLI_RUNS:-15}"
few=1000
[ "$count" -lt "$few" ] && few="$count"

source "$root/bench/cli_common.sh"
cli_bench_tool "$@"
cli_bench_need /usr/bin/mp3info /usr/bin/id3tool /usr/bin/time python3

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
make_mp3_files "$work/files" "$count"
cd "$work/files"
all=(*.mp3)
size="$(stat -c %s "${all[0]}")"

# Every tool reads every file.
[ "$("$tool" --json --fields=title "${all[@]}" 2>/dev/null | grep -c '"title":"')" -eq "$count" ]
[ "$(mp3info -p '%t\n' "${all[@]}" | grep -c .)" -eq "$count" ]
[ "$(id3tool "${all[@]}" | grep -c '^Song Title:')" -eq "$count" ]

# Each run is one process started with posix_spawn from a small process (a
# shell holding the names would add a fork of itself to every run), stdout
# and stderr to /dev/null; the tools take turns, the order rotating, after two
# warm-up rounds. The largest resident memory is /usr/bin/time's (%M, as in
# its -v report). "(start)" is /bin/true with the same arguments: what
# starting a process with them costs by itself.
python3 - "$tool" "$runs" "$few" "$size" "${all[@]}" <<'MEASURE'
import os, statistics, sys, time
tool, runs, few, size = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
files = sys.argv[5:]
commands = {
    "id3v1tag": [tool, "-q"],
    "mp3info": ["/usr/bin/mp3info"],
    "id3tool": ["/usr/bin/id3tool"],
    "(start)": ["/bin/true"],
}
quiet = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
         (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)]

def run(name, names):
    argv = commands[name] + names
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=quiet)
    _, status = os.waitpid(pid, 0)
    elapsed = (time.perf_counter() - start) * 1000
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{name} failed")
    return elapsed

def largest_memory(name, names):
    # posix_spawn may share this process's memory until exec, which the
    # kernel then counts for the child: /usr/bin/time forks a small process.
    report = os.path.join(os.getcwd(), "..", "rss")
    argv = ["/usr/bin/time", "-f", "%M", "-o", report] + commands[name] + names
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=quiet)
    os.waitpid(pid, 0)
    with open(report) as text:
        return int(text.read().split()[-1])

names = list(commands)
times = {n: [] for n in names}
for round in range(runs + 2):
    for k in range(len(names)):
        name = names[(round + k) % len(names)]
        elapsed = run(name, files)
        if round >= 2:
            times[name].append(elapsed)
memory = {n: (largest_memory(n, files[:few]), largest_memory(n, files)) for n in names}
median = {n: statistics.median(t) for n, t in times.items()}

print(f"{len(files)} files of {size} bytes (4 silent MPEG frames and an ID3v1.1 tag), "
      f"{runs} interleaved runs each, output to /dev/null")
print(f"{'':10} {'median':>9} {'fastest':>9} {'slowest':>9} {'RSS ' + str(few):>12} "
      f"{'RSS ' + str(len(files)):>12}")
for n in names:
    t = times[n]
    print(f"{n:10} {median[n]:7.1f}ms {min(t):7.1f}ms {max(t):7.1f}ms "
          f"{memory[n][0]:9d} KB {memory[n][1]:9d} KB")
other = min(("mp3info", "id3tool"), key=lambda n: median[n])
print(f"id3v1tag: {median[other] / median['id3v1tag']:.2f}x as fast as {other}, the faster of "
      f"mp3info and id3tool ({median['id3v1tag'] / median[other]:.2f} of its time)")
for n in ("id3v1tag", "mp3info", "id3tool"):
    print(f"{n}: largest resident memory {memory[n][1] - memory[n][0]:+d} KB from {few} "
          f"to {len(files)} files")
MEASURE
