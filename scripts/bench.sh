#!/usr/bin/env bash
# Builds the codec benchmark (Release, -DMEMID3V1_BENCH=ON) and runs it: the
# module's conversions and TagLib's on the same blocks, interleaved, with the
# ratios module/TagLib printed at the end. Arguments go to the benchmark
# program (Google Benchmark options, e.g. --benchmark_repetitions=30).
# The build goes to build/bench, or to MEMID3V1_BENCH_BUILD when it is set.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
build="${MEMID3V1_BENCH_BUILD:-$root/build/bench}"
"$root/scripts/install-deps.sh" bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMEMID3V1_TESTS=OFF \
  -DMEMID3V1_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target memid3v1_codec_bench
exec "$build/bench/memid3v1_codec_bench" "$@"
