#!/usr/bin/env bash
# Toolkit paint benchmark: one full paint of a 542x468 layered window and one progress-bar update,
# beside a bare BitBlt (and a bare UpdateLayeredWindow) of the same size, in the same run, and the first
# paint of a new window with the skin not yet loaded; under Wine in a prefix and display of its own (made
# and removed here). Runs at 96 DPI, then again at 144 DPI (LogPixels of the prefix's user; the window and
# all it holds scaled by 1.5) and prints how much longer the first paint takes there.
#   scripts/bench-ui.sh [build dir]      (default: build/x64; builds the toolkit_bench target)
# KORVEL_BENCH_ROUNDS=N runs N rounds of 96 then 144 DPI (default 1) and prints the median of their
# ratios too: on a shared machine one round's ratio follows the load more than the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/x64}
cmake --build "$build" -j2 --target toolkit_bench >/dev/null
state=$(mktemp -d /tmp/korvel-bench-ui.XXXXXX)
cleanup() { "$root/scripts/wine-prefix.sh" down "$state" >/dev/null 2>&1 || true; rm -rf "$state"; }
trap cleanup EXIT
"$root/scripts/wine-prefix.sh" up "$state" >/dev/null
bench() { KORVEL_WINE_STATE=$state "$root/scripts/wine-run.sh" "$build/bin/toolkit_bench.exe" | tr -d '\r'; }
first_paint() { awk '/^first paint/ { for (i = 1; i <= NF; i++) if ($i == "median") print $(i + 1) }' <<<"$1"; }

logpixels() {
  KORVEL_WINE_STATE=$state "$root/scripts/wine-run.sh" reg add 'HKCU\Control Panel\Desktop' /v LogPixels \
    /t REG_DWORD /d "$1" /f >/dev/null
}

rounds=${KORVEL_BENCH_ROUNDS:-1}
ratios=()
for ((round = 1; round <= rounds; round++)); do
  logpixels 96
  at96=$(bench)
  echo "$at96"
  logpixels 144
  at144=$(bench)
  echo "$at144"
  ratio=$(awk -v a="$(first_paint "$at96")" -v b="$(first_paint "$at144")" \
    'BEGIN { if (a > 0) printf "%.2f", b / a }')
  awk -v a="$(first_paint "$at96")" -v b="$(first_paint "$at144")" \
    'BEGIN { if (a > 0) printf "first paint at 144 DPI: %.3f ms against %.3f ms at 96 DPI = %.2f x\n", b, a, b / a }'
  [ -n "$ratio" ] && ratios+=("$ratio")
done
if [ "$rounds" -gt 1 ] && [ ${#ratios[@]} -gt 0 ]; then
  median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ r[NR] = $1 } END { print (NR % 2) ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }')
  echo "first paint at 144 DPI against 96 DPI over $rounds rounds: ${ratios[*]}; median $median x"
fi
