#!/usr/bin/env bash
# Builds one benchmark of bench/ (Release, -DMEMID3V1_BENCH=ON) and runs it.
#   bench.sh [codec] [OPTIONS]  the module's conversions and TagLib's on the same
#                               blocks, interleaved, the ratios module/TagLib at the end
#   bench.sh profile [OPTIONS]  profile reads of the POSIX layer on a genre list
#   bench.sh qvbase [OPTIONS]   QVBase's conversions beside the platform calls
#   bench.sh localize [OPTIONS] DQVLocalizeDll's methods and a string lookup
# OPTIONS go to the benchmark program (Google Benchmark options, e.g.
# --benchmark_repetitions=30). The build goes to build/bench, or to
# MEMID3V1_BENCH_BUILD when it is set.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
build="${MEMID3V1_BENCH_BUILD:-$root/build/bench}"
name=codec
case "${1:-}" in
  codec|profile|qvbase|localize) name="$1"; shift ;;
esac
# The localisation benchmark uses the test suite's string tables.
tests=OFF
folder=bench
if [ "$name" = localize ]; then tests=ON; folder=bin; fi
"$root/scripts/install-deps.sh" bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMEMID3V1_TESTS="$tests" \
  -DMEMID3V1_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target "memid3v1_${name}_bench"
exec "$build/$folder/memid3v1_${name}_bench" "$@"
