#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in every library) and runs each one for a bounded
# time, all at once, on its committed seeds and regressions and, for the block
# targets, on the shared corpus of real ID3v1 blocks when it is there.
# Anything a target finds (a crash, a leak, undefined behaviour, a property
# violated, a hang) fails the run; the input is kept in the run's folder and
# belongs in fuzz/regressions/<target>/ once the fault is fixed.
#
#   fuzz.sh [seconds per target]    (default 45, or MEMID3V1_FUZZ_SECONDS)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
seconds="${1:-${MEMID3V1_FUZZ_SECONDS:-45}}"
build="$root/build/fuzz"
runs="$build/runs"
targets=(memory_to_tag tag_to_memory code_page profile resource settings_store)
corpus_blocks="$root/../shared/corpus/blocks"

echo "==== fuzz (${seconds} s per target)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DMEMID3V1_FUZZ=ON -DMEMID3V1_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target memid3v1_fuzzers

# Each target's corpus: seeds, regressions, and blocks of the shared corpus
# behind the target's header (the same prefixes as the replay tests use).
rm -rf "$runs"
for t in "${targets[@]}"; do
  mkdir -p "$runs/$t/corpus"
  for dir in "fuzz/seeds/$t" "fuzz/regressions/$t"; do
    [ -d "$dir" ] && cp "$dir"/* "$runs/$t/corpus/" 2>/dev/null || true
  done
done
if [ -d "$corpus_blocks" ]; then
  for f in "$corpus_blocks"/*; do
    name="corpus-$(basename "$f")"
    { printf '\x00\x80'; cat "$f"; } >"$runs/memory_to_tag/corpus/$name"
    { printf '\x02\x80\x00'; cat "$f"; } >"$runs/tag_to_memory/corpus/$name"
  done
else
  echo "no shared corpus at $corpus_blocks: seeds only"
fi

# All targets at once. libFuzzer's leak check is on; -timeout catches hangs.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
pids=()
for t in "${targets[@]}"; do
  (cd "$build/bin/fuzz" && LC_ALL=C exec "./${t}_fuzzer" -max_total_time="$seconds" -timeout=20 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$runs/$t/" "$runs/$t/corpus" \
      >"$runs/$t.log" 2>&1) &
  pids+=($!)
done

failed=()
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then
    runs_made="$(sed -n 's/^stat::number_of_executed_units: *//p' "$runs/$t.log")"
    printf '%-16s ok, %s runs\n' "$t" "${runs_made:-?}"
  else
    failed+=("$t")
    printf '%-16s FAILED\n' "$t"
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  for t in "${failed[@]}"; do
    echo "---- $t: end of its log ($runs/$t.log)"
    tail -n 60 "$runs/$t.log"
    ls "$runs/$t"/crash-* "$runs/$t"/leak-* "$runs/$t"/timeout-* "$runs/$t"/oom-* 2>/dev/null || true
  done
  echo "fuzz: ${#failed[@]} target(s) found a fault: ${failed[*]}"
  exit 1
fi
echo "fuzz: all ${#targets[@]} targets ran ${seconds} s without a finding"
