#!/usr/bin/env bash
# Builds everything and runs every test: native (with the measurement of
# code-page detection against its goals), native under AddressSanitizer
# and UndefinedBehaviorSanitizer, the tests of concurrent calls under
# ThreadSanitizer, the host tests under valgrind, every fuzz
# target for a bounded time (scripts/fuzz.sh), the Windows build under Wine,
# and the packages (scripts/package.sh) unpacked and run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
"$root/scripts/install-deps.sh" all

jobs="$(nproc)"
configure_and_test() {  # name, extra cmake arguments...
  local name="$1"; shift
  echo "==== $name"
  cmake -S . -B "build/$name" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "build/$name" -j "$jobs"
  ctest --test-dir "build/$name" -j "$jobs" --output-on-failure --no-tests=error
}

configure_and_test native
# Code-page detection on its held-out sets: the goals checked on each (the
# classes a set holds), and on the first the floor of what it has reached.
echo "==== code-page detection on the held-out sets of tags"
tests/code_page_detect/measure/measure.sh --floor --answers build/native/code-page-detect/answers-held-out.txt
tests/code_page_detect/measure/measure.sh --goals | sed -n '/^goals:/,$p'
tests/code_page_detect/measure/measure.sh --descriptions --goals --answers build/native/code-page-detect/answers-held-out-descriptions.txt
tests/code_page_detect/measure/measure.sh --manpages --goals --answers build/native/code-page-detect/answers-held-out-manpages.txt
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  configure_and_test sanitize -DMEMID3V1_SANITIZE=ON

# The tests of concurrent calls and of the tool's threads (label "tsan") under
# ThreadSanitizer: only what they need is built; any report fails them.
echo "==== ThreadSanitizer (concurrent calls)"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMEMID3V1_TSAN=ON >/dev/null
cmake --build build/tsan -j "$jobs" --target localize_code_page_first_calls_tests cli_code_page_tree_tests
ctest --test-dir build/tsan -L tsan -j "$jobs" --output-on-failure --no-tests=error

# The programs that load the module as a host does (label "host"), natively
# under valgrind: any memory error or leak fails them.
echo "==== valgrind (host tests of the native build)"
ctest --test-dir build/native -L host -j "$jobs" --output-on-failure --no-tests=error -T memcheck \
  --overwrite MemoryCheckCommand="$(command -v valgrind)" \
  --overwrite "MemoryCheckCommandOptions=--leak-check=full --error-exitcode=1 --suppressions=$root/tests/valgrind.supp"

# Every fuzz target for a bounded time; a finding fails the run.
"$root/scripts/fuzz.sh"

# A throw-away Wine prefix for this run; wineserver stays up between tests.
export MEMID3V1_WINEPREFIX="$root/build/wineprefix"
rm -rf "$MEMID3V1_WINEPREFIX"
"$root/scripts/wine-prefix.sh"
WINEPREFIX="$MEMID3V1_WINEPREFIX" wineserver -p
trap 'WINEPREFIX="$MEMID3V1_WINEPREFIX" wineserver -k 2>/dev/null || true' EXIT
# Start Wine's background services now, detached from CTest's output pipes:
# started by the first test, they would hold its pipe open and CTest would wait.
"$root/scripts/wine-run.sh" cmd /c exit </dev/null >/dev/null 2>&1
configure_and_test windows -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake"
echo "==== code-page detection: the Windows build's answers on the held-out sets against the native ones"
for set in held-out held-out-descriptions held-out-manpages; do
  "$root/scripts/wine-run.sh" build/windows/bin/code_page_detect_measure.exe \
    "build/native/code-page-detect/$set.tsv" --answers "build/windows/code-page-detect-answers-$set.txt" >/dev/null
  cmp "build/native/code-page-detect/answers-$set.txt" "build/windows/code-page-detect-answers-$set.txt"
done

# The packages from Release builds, unpacked into empty folders and run
# (the Windows ZIP under Wine, with the example host built against it).
"$root/scripts/package.sh"
echo "==== packages unpacked and run"
tests/install/packages_test.sh "$root" build/package-linux/packages build/package-windows/packages

echo "==== all test suites passed"
