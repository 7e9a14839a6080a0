#!/usr/bin/env bash
# Runs every libFuzzer target of the native build (build/native/fuzz) for KORVEL_FUZZ_SECONDS each
# (default 30), KORVEL_FUZZ_JOBS (default 2) at a time, starting from its seeds in
# tests/fuzz/corpus/<target>/. The inputs a run adds stay in build/native/fuzz-corpus/ (the committed
# seeds are never written to). Any finding (a crash, a sanitizer report, a failed property, a
# timeout, running out of memory) fails the script; every finding's input is kept in
# build/native/fuzz-findings/ and should become a unit test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${KORVEL_FUZZ_SECONDS:-30}
jobs=${KORVEL_FUZZ_JOBS:-2}
bin=build/native/fuzz
work=build/native/fuzz-corpus
findings=build/native/fuzz-findings
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
mkdir -p "$work" "$findings"

# One target: its summary line goes to $results/<name>.ok, or its finding to $results/<name>.failed.
fuzz_one() {
  local fuzzer=$1 name=${1##*/fuzz_}
  local seeds=tests/fuzz/corpus/$name log=$findings/$name.log status=0
  if [ ! -d "$seeds" ]; then
    echo "fuzz $name: no seed corpus in $seeds" >"$results/$name.failed"
    return
  fi
  mkdir -p "$work/$name"
  "$fuzzer" "$work/$name" "$seeds" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -print_final_stats=1 -artifact_prefix="$findings/$name-" >"$log" 2>&1 || status=$?
  local runs speed corpus seeded
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  corpus=$(find "$work/$name" -type f | wc -l)
  seeded=$(find "$seeds" -type f | wc -l)
  if [ "$status" -ne 0 ]; then
    { echo "fuzz $name: FINDING (exit $status) after ${runs:-?} runs; see $log"
      grep -E 'ERROR|FUZZ_CHECK|runtime error|Test unit written' "$log" | head -n 5 || true
    } >"$results/$name.failed"
  else
    echo "fuzz $name: ${seconds} s, ${runs} runs, ${speed} exec/s, corpus ${corpus} inputs (${seeded} seeds)" \
      >"$results/$name.ok"
  fi
}

fuzzers=("$bin"/fuzz_*)
[ -x "${fuzzers[0]}" ] || { echo "no fuzz targets in $bin" >&2; exit 1; }
running=0
for fuzzer in "${fuzzers[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  fuzz_one "$fuzzer" &
  running=$((running + 1))
done
wait

# Results in the targets' order, whatever order they finished in.
failed=()
for fuzzer in "${fuzzers[@]}"; do
  name=${fuzzer##*/fuzz_}
  if [ -f "$results/$name.ok" ]; then
    cat "$results/$name.ok"
  else
    if [ -f "$results/$name.failed" ]; then cat "$results/$name.failed" >&2; else echo "fuzz $name: no result" >&2; fi
    failed+=("$name")
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "fuzzing found problems in: ${failed[*]}" >&2; exit 1; }
