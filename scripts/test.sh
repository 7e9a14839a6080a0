#!/usr/bin/env bash
# The whole test run on a fresh machine: set-up, the x86_64 build with every test under Wine, and beside
# those tests (scripts/side-builds.sh) the i686 release build of Uninstall.exe (built and checked, not
# run: 32-bit Wine cannot run here), the native build of the platform-free code with its unit tests under
# ASan+UBSan, and every fuzz target for KORVEL_FUZZ_SECONDS (default 30) each. The side part needs no Wine:
# it runs at a low priority, mostly on the processor time the tests leave idle (many of them wait on
# windows, timers and servers), the fuzzers lowest of all, and its output follows the tests'.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
start=$(date +%s)

scripts/setup.sh

source scripts/build-x64.sh
configure_x64
cmake --build "$build_x64" -j"$(nproc)"

nice -n 10 scripts/side-builds.sh >build/side.log 2>&1 &
side=$!

# The tests that need a display of their own run in lanes (cmake/WineTests.cmake), one per lane beside
# the others: two more tests at a time than there are processors (more lanes were measured slower: the
# tests are then short of processor time).
wine_status=0
ctest --test-dir build/x64 -j"$(( $(nproc) + 2 ))" --output-on-failure || wine_status=$?
wine_done=$(date +%s)
side_status=0
wait "$side" || side_status=$?
cat build/side.log
echo "after the Wine tests: the rest of the side part took $(( $(date +%s) - wine_done )) s"
[ "$wine_status" -eq 0 ] || { echo "Wine tests failed" >&2; exit "$wine_status"; }
[ "$side_status" -eq 0 ] || { echo "the i686 or native build, the native tests or the fuzzing failed" >&2; exit "$side_status"; }
echo "test run took $(( $(date +%s) - start )) s"
