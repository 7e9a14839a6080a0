#!/usr/bin/env bash
# Removal benchmark: time to remove a tree of 10,000 files in 500 directories with the engine's
# installation-directory removal against a bare DeleteFileW/RemoveDirectoryW loop over an identical tree,
# in the same run, under Wine in a prefix of its own (made and removed here).
# Each round times both sides back to back on fresh trees (the order alternates); the median of the
# rounds' ratios is printed last, and the goal is a ratio of at most 1.25.
#   scripts/bench-removal.sh [build dir] [rounds]   (defaults: build/x64, 7 rounds; builds removal_bench)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/x64}
rounds=${2:-7}
cmake --build "$build" -j2 --target removal_bench >/dev/null
state=$(mktemp -d /tmp/korvel-bench-removal.XXXXXX)
cleanup() { "$root/scripts/wine-prefix.sh" down "$state" >/dev/null 2>&1 || true; rm -rf "$state"; }
trap cleanup EXIT
"$root/scripts/wine-prefix.sh" up "$state" >/dev/null
KORVEL_WINE_STATE=$state "$root/scripts/wine-run.sh" "$build/bin/removal_bench.exe" "$rounds" | tr -d '\r'
