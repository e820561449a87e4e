#!/usr/bin/env bash
# The ways of running id3v1tag over many files, against each other and against
# the peer tools, on generated MP3 files (as bench/cli_many_files.sh makes
# them) in one folder of the file system the script runs on:
#   - "-r" walking the folder against the same files named on the command line;
#   - --json against the text output;
#   - writing the title of every file against id3tool writing it followed by
#     one syncfs(2) of the file system (what makes id3tool's changes durable),
#     and the system calls each makes per file written (strace -c over runs of
#     500 and 1,000 of the files: the difference, so that start-up counts not);
#   - showing the files against mp3info and id3tool given the same names.
# Runs are interleaved (the order rotating, after two warm-up rounds), each
# one process started with posix_spawn, output to /dev/null; ratios are of
# the medians.
#
#   bench/cli_modes.sh [path of id3v1tag]
#
# Without a path the tool is built (Release) in build/bench, or in
# MEMID3V1_BENCH_BUILD. MEMID3V1_CLI_FILES (default 10000), MEMID3V1_CLI_RUNS
# (default 15) and MEMID3V1_CLI_WORK (the folder for the files; default a new
# one under build/, which is on the disk the tree is on) set the rest.
# MEMID3V1_CLI_MODES (default "read write") selects the groups.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
count="${MEMID3V1_CLI_FILES:-10000}"
runs="${MEMID3V1_CLI_RUNS:-15}"
modes="${MEMID3V1_CLI_MODES:-read write}"

source "$root/bench/cli_common.sh"
cli_bench_tool "$@"
cli_bench_need /usr/bin/mp3info /usr/bin/id3tool /usr/bin/strace python3

mkdir -p "$root/build"
work="${MEMID3V1_CLI_WORK:-$(mktemp -d "$root/build/cli-modes.XXXXXX")}"
trap 'rm -rf "$work"' EXIT
make_mp3_files "$work/files" "$count"
cd "$work"
sync -f .
stat -f -c 'file system: %T' .

python3 - "$tool" "$runs" "$modes" <<'MEASURE'
import collections, ctypes, os, resource, statistics, subprocess, sys, tempfile, time
tool, runs, modes = sys.argv[1], int(sys.argv[2]), sys.argv[3].split()
# Room for 100,000 names on a command line (its limit is a quarter of the stack's).
resource.setrlimit(resource.RLIMIT_STACK, (256 << 20, resource.getrlimit(resource.RLIMIT_STACK)[1]))
files = sorted("files/" + n for n in os.listdir("files"))
libc = ctypes.CDLL(None, use_errno=True)
quiet = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
         (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)]

def spawn(argv):
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=quiet)
    _, status = os.waitpid(pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed: {argv[:4]} ...")

def syncfs():
    fd = os.open(".", os.O_RDONLY)
    try:
        if libc.syncfs(fd) != 0:
            sys.exit("syncfs failed")
    finally:
        os.close(fd)

# Each job is a function of the round number (writes alternate their title,
# so that every run changes every file).
read_jobs = {
    "id3v1tag named": lambda r: spawn([tool, "-q"] + files),
    "id3v1tag -r": lambda r: spawn([tool, "-q", "-r", "files"]),
    "id3v1tag --json": lambda r: spawn([tool, "-q", "--json"] + files),
    "id3v1tag -r --json": lambda r: spawn([tool, "-q", "--json", "-r", "files"]),
    "mp3info": lambda r: spawn(["/usr/bin/mp3info"] + files),
    "id3tool": lambda r: spawn(["/usr/bin/id3tool"] + files),
}
write_jobs = {
    "id3v1tag write": lambda r: spawn([tool, "-q", f"--title=Written {r}"] + files),
    "id3tool write + syncfs": lambda r: (spawn(["/usr/bin/id3tool", f"--set-title=Other {r}"] + files), syncfs()),
}

def measure(jobs):
    names = list(jobs)
    times = {n: [] for n in names}
    for round in range(runs + 2):
        for k in range(len(names)):
            name = names[(round + k) % len(names)]
            start = time.perf_counter()
            jobs[name](round)
            elapsed = (time.perf_counter() - start) * 1000
            if round >= 2:
                times[name].append(elapsed)
    median = {n: statistics.median(t) for n, t in times.items()}
    for n in names:
        print(f"  {n:24} {median[n]:8.1f} ms median {min(times[n]):8.1f} fastest {max(times[n]):8.1f} slowest")
    return median

print(f"{len(files)} files, {runs} interleaved runs each")
if "read" in modes:
    m = measure(read_jobs)
    peer = min(("mp3info", "id3tool"), key=lambda n: m[n])
    print(f"  -r / named:            {m['id3v1tag -r'] / m['id3v1tag named']:.2f}")
    print(f"  --json / text:         {m['id3v1tag --json'] / m['id3v1tag named']:.2f} named, "
          f"{m['id3v1tag -r --json'] / m['id3v1tag -r']:.2f} with -r")
    print(f"  {peer} / -r:   {m[peer] / m['id3v1tag -r']:.2f} (the faster peer; named: "
          f"{m[peer] / m['id3v1tag named']:.2f})")
# The system calls of one run over the first n files, by name (strace -c,
# threads followed).
def calls(argv, n):
    with tempfile.NamedTemporaryFile("r", suffix=".strace") as summary:
        subprocess.run(["/usr/bin/strace", "-f", "-c", "-U", "name,calls", "-o", summary.name]
                       + argv + files[:n], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        counted = collections.Counter()
        for line in summary.read().splitlines():
            parts = line.split()
            if len(parts) == 2 and parts[1].isdigit() and parts[0] != "total":
                counted[parts[0]] = int(parts[1])
        return counted

# Per file written: the calls of a run over 1,000 files less those of one over
# 500, for 500 files (each run gives every file a new title).
def calls_per_file(name, argv_of):
    few, many = min(500, len(files) // 2), min(1000, len(files))
    difference = calls(argv_of("Counted A"), many)
    difference.subtract(calls(argv_of("Counted B"), few))
    per_file = {call: count / (many - few) for call, count in difference.items() if count > 0}
    total = sum(per_file.values())
    listed = ", ".join(f"{call} {count:g}" for call, count in
                       sorted(per_file.items(), key=lambda item: (-item[1], item[0])))
    print(f"  {name:24} {total:5.1f} system calls per file: {listed}")

if "write" in modes:
    m = measure(write_jobs)
    print(f"  write / (id3tool + syncfs): {m['id3v1tag write'] / m['id3tool write + syncfs']:.2f}")
    calls_per_file("id3v1tag write", lambda title: [tool, "-q", f"--title={title}"])
    calls_per_file("id3tool write", lambda title: ["/usr/bin/id3tool", f"--set-title={title}"])
MEASURE
