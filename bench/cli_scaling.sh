#!/usr/bin/env bash
# Time against the number of files: id3v1tag walking a folder with -r, the
# same files named on the command line, and id3tool and mp3info given the
# names, on generated MP3 files (as bench/cli_many_files.sh makes them), one
# folder per count on the file system the script runs on. Runs are
# interleaved (the order rotating, after two warm-up rounds), each one
# process started with posix_spawn, output to /dev/null. Prints the medians
# and draws them as an SVG plot on logarithmic axes (bench/svg_plot.py).
#
#   bench/cli_scaling.sh [path of id3v1tag]
#
# Without a path the tool is built (Release) in build/bench, or in
# MEMID3V1_BENCH_BUILD. MEMID3V1_CLI_COUNTS (default "1000 3000 10000 30000
# 100000"), MEMID3V1_CLI_RUNS (default 15), MEMID3V1_CLI_WORK (the folder for
# the files; default a new one under build/) and MEMID3V1_CLI_PLOT (default
# build/cli-scaling.svg) set the rest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
counts="${MEMID3V1_CLI_COUNTS:-1000 3000 10000 30000 100000}"
runs="${MEMID3V1_CLI_RUNS:-15}"
plot="$(realpath -m "${MEMID3V1_CLI_PLOT:-$root/build/cli-scaling.svg}")"

source "$root/bench/cli_common.sh"
cli_bench_tool "$@"
cli_bench_need /usr/bin/mp3info /usr/bin/id3tool python3

mkdir -p "$root/build"
work="${MEMID3V1_CLI_WORK:-$(mktemp -d "$root/build/cli-scaling.XXXXXX")}"
trap 'rm -rf "$work"' EXIT
for count in $counts; do
  make_mp3_files "$work/$count" "$count"
done
cd "$work"
sync -f .
stat -f -c 'file system: %T' .
# What else the machine is doing shows in the times: the load before and after.
echo "$(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg)"

PYTHONPATH="$root/bench" python3 - "$tool" "$runs" "$plot" $counts <<'MEASURE'
import os, resource, statistics, sys, time
import svg_plot
tool, runs, plot = sys.argv[1], int(sys.argv[2]), sys.argv[3]
counts = [int(c) for c in sys.argv[4:]]
# Room for 100,000 names on a command line (its limit is a quarter of the stack's).
resource.setrlimit(resource.RLIMIT_STACK, (256 << 20, resource.getrlimit(resource.RLIMIT_STACK)[1]))
quiet = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
         (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)]

def spawn(argv):
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=quiet)
    _, status = os.waitpid(pid, 0)
    elapsed = (time.perf_counter() - start) * 1000
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed: {argv[:4]} ...")
    return elapsed

commands = {
    "id3v1tag -r": lambda folder, names: [tool, "-q", "-r", folder],
    "id3v1tag named": lambda folder, names: [tool, "-q"] + names,
    "id3tool": lambda folder, names: ["/usr/bin/id3tool"] + names,
    "mp3info": lambda folder, names: ["/usr/bin/mp3info"] + names,
}
order = list(commands)
medians = {n: [] for n in order}
print(f"{runs} interleaved runs per tool and count; medians in ms")
print(f"{'files':>8} " + " ".join(f"{n:>15}" for n in order))
for count in counts:
    folder = str(count)
    names = sorted(os.path.join(folder, n) for n in os.listdir(folder))
    times = {n: [] for n in order}
    for round in range(runs + 2):
        for k in range(len(order)):
            name = order[(round + k) % len(order)]
            elapsed = spawn(commands[name](folder, names))
            if round >= 2:
                times[name].append(elapsed)
    for n in order:
        medians[n].append((count, statistics.median(times[n])))
    print(f"{count:8d} " + " ".join(f"{statistics.median(times[n]):15.1f}" for n in order))
svg_plot.write_log_log(plot, "Showing the ID3v1 tags of N files (median of interleaved runs)",
                       "number of files", "time (ms)", medians)
print(f"plot: {plot}")
MEASURE
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
