#!/usr/bin/env bash
# Builds the settings-store benchmark (Release, -DMEMID3V1_BENCH=ON) and runs
# it: parsing stores of 16,000 and 100,000 keys, and reading one setting from
# such a store on disk through the registry functions. Arguments go to the
# benchmark program. The build goes to build/bench, or to MEMID3V1_BENCH_BUILD.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${MEMID3V1_BENCH_BUILD:-$root/build/bench}"
"$root/scripts/install-deps.sh" bench
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMEMID3V1_TESTS=OFF \
  -DMEMID3V1_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target memid3v1_store_bench >/dev/null
exec "$build/bench/memid3v1_store_bench" "$@"
