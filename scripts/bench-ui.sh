#!/usr/bin/env bash
# Toolkit paint benchmark: one full paint of a 542x468 layered window and one progress-bar update,
# beside a bare BitBlt (and a bare UpdateLayeredWindow) of the same size, in the same run, under Wine in
# a prefix and display of its own (made and removed here).
#   scripts/bench-ui.sh [build dir]      (default: build/x64; builds the toolkit_bench target)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/x64}
cmake --build "$build" -j2 --target toolkit_bench >/dev/null
state=$(mktemp -d /tmp/korvel-bench-ui.XXXXXX)
cleanup() { "$root/scripts/wine-prefix.sh" down "$state" >/dev/null 2>&1 || true; rm -rf "$state"; }
trap cleanup EXIT
"$root/scripts/wine-prefix.sh" up "$state" >/dev/null
KORVEL_WINE_STATE=$state "$root/scripts/wine-run.sh" "$build/bin/toolkit_bench.exe" | tr -d '\r'
