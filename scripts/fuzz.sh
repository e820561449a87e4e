#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in every library) and runs each one for a bounded
# time, all at once, on its committed seeds and regressions and, for the block
# targets, on the shared corpus of real ID3v1 blocks (which CI must have;
# elsewhere it is used when it is there).
# Anything a target finds (a crash, a leak, undefined behaviour, a property
# violated, a hang) fails the run; the input is kept in the run's folder and
# belongs in fuzz/regressions/<target>/ once the fault is fixed.
#
#   fuzz.sh [seconds per target]    (default 45, or MEMID3V1_FUZZ_SECONDS)
# The build goes to build/fuzz, or to MEMID3V1_FUZZ_BUILD when it is set.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
seconds="${1:-${MEMID3V1_FUZZ_SECONDS:-45}}"
build="${MEMID3V1_FUZZ_BUILD:-$root/build/fuzz}"
runs="$build/runs"
targets=(memory_to_tag tag_to_memory code_page profile resource settings_store code_page_detect
  code_page_name options json_lines tag_tail)
# Runs: every target in the C locale (code page 1252), and the block targets
# once more in a Japanese locale, where code page 0 is the double-byte 932.
run_list=("${targets[@]}" memory_to_tag@ja_JP.UTF-8 tag_to_memory@ja_JP.UTF-8)
corpus_blocks="$root/../shared/corpus/blocks"

echo "==== fuzz (${seconds} s per target)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DMEMID3V1_FUZZ=ON -DMEMID3V1_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target memid3v1_fuzzers

# Each run's corpus: its target's seeds and regressions, and blocks of the
# shared corpus behind the target's header (the prefixes of the replay tests).
rm -rf "$runs"
if [ ! -d "$corpus_blocks" ]; then
  # CI (CI set, as it runs) has the shared folder beside the project.
  if [ -n "${CI:-}" ] && [ "${CI}" != "false" ] && [ "${CI}" != "0" ]; then
    echo "fuzz: no shared corpus at $corpus_blocks (CI needs it)" >&2
    exit 1
  fi
  echo "no shared corpus at $corpus_blocks: seeds only"
fi
for run in "${run_list[@]}"; do
  t="${run%@*}"
  mkdir -p "$runs/$run/corpus"
  for dir in "fuzz/seeds/$t" "fuzz/regressions/$t"; do
    [ -d "$dir" ] && cp "$dir"/* "$runs/$run/corpus/" 2>/dev/null || true
  done
  prefix=""
  case "$t" in
    memory_to_tag) prefix='\x00\x80' ;;
    tag_to_memory) prefix='\x02\x80\x00' ;;
  esac
  if [ -n "$prefix" ] && [ -d "$corpus_blocks" ]; then
    for f in "$corpus_blocks"/*; do
      { printf "$prefix"; cat "$f"; } >"$runs/$run/corpus/corpus-$(basename "$f")"
    done
  fi
done

# All targets at once. libFuzzer's leak check is on; -timeout catches hangs.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
pids=()
for run in "${run_list[@]}"; do
  t="${run%@*}"
  locale=C
  [ "$run" = "$t" ] || locale="${run#*@}"
  (cd "$build/bin/fuzz" && LC_ALL="$locale" exec "./${t}_fuzzer" -max_total_time="$seconds" \
      -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$runs/$run/" \
      "$runs/$run/corpus" >"$runs/$run.log" 2>&1) &
  pids+=($!)
done

failed=()
for i in "${!run_list[@]}"; do
  run="${run_list[$i]}"
  if wait "${pids[$i]}"; then
    runs_made="$(sed -n 's/^stat::number_of_executed_units: *//p' "$runs/$run.log")"
    printf '%-28s ok, %s runs\n' "$run" "${runs_made:-?}"
  else
    failed+=("$run")
    printf '%-28s FAILED\n' "$run"
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  for run in "${failed[@]}"; do
    echo "---- $run: end of its log ($runs/$run.log)"
    tail -n 60 "$runs/$run.log"
    ls "$runs/$run"/crash-* "$runs/$run"/leak-* "$runs/$run"/timeout-* "$runs/$run"/oom-* 2>/dev/null || true
  done
  echo "fuzz: ${#failed[@]} run(s) found a fault: ${failed[*]}"
  exit 1
fi
echo "fuzz: all ${#run_list[@]} runs of ${#targets[@]} targets went ${seconds} s without a finding"
