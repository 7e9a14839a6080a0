#!/usr/bin/env bash
# The tests that need a display of their own (ctest label "alone": the lane tests of
# cmake/WineTests.cmake) run <rounds> times while a competing load keeps every core busy at the tests'
# own priority, as on a developer's machine that is doing other work; then, per test, the rounds it
# passed out of the rounds it ran. Works on an existing build tree; builds nothing.
#   scripts/soak-ui.sh [rounds] [build dir] [ctest -R regex]     (defaults: 3, build/x64, every such test)
# Each round's ctest output is kept in <build dir>/soak-ui/round-<n>.log.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-3}
build=${2:-$root/build/x64}
only=${3:-}
[[ "$rounds" =~ ^[1-9][0-9]*$ ]] || { echo "rounds must be a positive number: $rounds" >&2; exit 2; }
[ -f "$build/CTestTestfile.cmake" ] || { echo "no configured build tree at $build" >&2; exit 2; }
build=$(cd "$build" && pwd)
select=(-L '^alone$')
[ -n "$only" ] && select+=(-R "$only")

# The labelled tests themselves: a listing also names the fixtures (prefix, lanes) they pull in.
mapfile -t tests < <(ctest --test-dir "$build" --show-only=json-v1 "${select[@]}" | python3 -c '
import json, sys
for test in json.load(sys.stdin)["tests"]:
    labels = [p["value"] for p in test.get("properties", []) if p["name"] == "LABELS"]
    if any("alone" in (v if isinstance(v, list) else [v]) for v in labels):
        print(test["name"])')
[ ${#tests[@]} -gt 0 ] || { echo "no test labelled \"alone\" in $build (configure it again?)" >&2; exit 2; }

# One busy loop per core, bounded by a generous time so that a killed script cannot leave it spinning,
# and stopped on every way out.
load_pids=()
stop_load() {
  local pid
  for pid in "${load_pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${load_pids[@]}"; do wait "$pid" 2>/dev/null; done
  load_pids=()
}
trap stop_load EXIT
trap 'exit 130' INT TERM
load_seconds=$((rounds * 3600))
for ((core = 0; core < $(nproc); core++)); do
  timeout "$load_seconds" sh -c 'while :; do :; done' &
  load_pids+=($!)
done

# The result word of a test in a ctest log ("Passed", "Failed", "Timeout"...; empty when it did not run):
# the word after the dots (and the stars of a failure) behind its name.
result_of() {
  awk -v name="$1" '$2 == "Test" && $4 == name {
      for (i = 5; i <= NF; i++) { word = $i; gsub(/^[.*]+/, "", word); if (word != "") { print word; exit } } }' "$2"
}

logs=$build/soak-ui
mkdir -p "$logs"
declare -A passed=() ran=()
for ((round = 1; round <= rounds; round++)); do
  log=$logs/round-$round.log
  echo "round $round of $rounds (load: ${#load_pids[@]} busy loops)"
  ctest --test-dir "$build" "${select[@]}" -j4 --output-on-failure >"$log" 2>&1
  for test in "${tests[@]}"; do
    result=$(result_of "$test" "$log")
    [ -n "$result" ] || continue
    ran[$test]=$((${ran[$test]:-0} + 1))
    [ "$result" = Passed ] && passed[$test]=$((${passed[$test]:-0} + 1))
  done
done
stop_load

status=0
for test in "${tests[@]}"; do
  printf '%-32s %d/%d\n' "$test" "${passed[$test]:-0}" "${ran[$test]:-0}"
  [ "${passed[$test]:-0}" -eq "${ran[$test]:-0}" ] && [ "${ran[$test]:-0}" -eq "$rounds" ] || status=1
done
exit $status
