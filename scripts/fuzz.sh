#!/usr/bin/env bash
# Runs every libFuzzer target of the native build (build/native/fuzz) for KORVEL_FUZZ_SECONDS each
# (default 30), starting from its seeds in tests/fuzz/corpus/<target>/. The inputs a run adds stay in
# build/native/fuzz-corpus/ (the committed seeds are never written to). Any finding (a crash, a
# sanitizer report, a failed property, a timeout, running out of memory) fails the script; the
# input is kept in build/native/fuzz-findings/ and should become a unit test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${KORVEL_FUZZ_SECONDS:-30}
bin=build/native/fuzz
work=build/native/fuzz-corpus
findings=build/native/fuzz-findings
mkdir -p "$work" "$findings"

failed=()
for fuzzer in "$bin"/fuzz_*; do
  name=${fuzzer##*/fuzz_}
  seeds=tests/fuzz/corpus/$name
  [ -d "$seeds" ] || { echo "fuzz $name: no seed corpus in $seeds" >&2; failed+=("$name"); continue; }
  mkdir -p "$work/$name"
  log=$findings/$name.log
  status=0
  "$fuzzer" "$work/$name" "$seeds" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -print_final_stats=1 -artifact_prefix="$findings/$name-" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  corpus=$(find "$work/$name" -type f | wc -l)
  seeded=$(find "$seeds" -type f | wc -l)
  if [ "$status" -ne 0 ]; then
    echo "fuzz $name: FINDING (exit $status) after ${runs:-?} runs; see $log" >&2
    grep -E 'ERROR|FUZZ_CHECK|runtime error|Test unit written' "$log" | head -n 5 >&2 || true
    failed+=("$name")
  else
    echo "fuzz $name: ${seconds} s, ${runs} runs, ${speed} exec/s, corpus ${corpus} inputs (${seeded} seeds)"
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "fuzzing found problems in: ${failed[*]}" >&2; exit 1; }
