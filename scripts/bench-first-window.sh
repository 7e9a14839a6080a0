#!/usr/bin/env bash
# First-window benchmark: the wall time from starting "Uninstall.exe" in the installation directory of the
# simulated product (first start, relaunched copy) to its main window being visible on the display, beside
# the same for Wine's Notepad, a bare window program, in the same prefix and run (made and removed here).
# The reference services answer on the loopback port the build's service hosts name, as a healthy network
# would. Goal: at most 3 x the bare window program.
#   scripts/bench-first-window.sh [build dir] [rounds]   (defaults: build/x64, 3 rounds; builds what it runs)
# KORVEL_BENCH_BASELINE=<another signed Uninstall.exe> also times that one, installed over the product's
# uninstaller, in the same rounds: a change measured beside the program before it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/prefix-processes.sh"
build=${1:-$root/build/x64}
rounds=${2:-3}
port=$(sed -n 's/^KORVEL_SERVICE_PORT:[A-Z]*=//p' "$build/CMakeCache.txt")
cmake --build "$build" -j2 --target uninstall korvel_setup >/dev/null

state=$(mktemp -d /tmp/korvel-bench-first-window.XXXXXX)
services() { python3 "$root/tools/webservice/korvel_services.py" "$@" --state "$state/services" >/dev/null; }
cleanup() {
  python3 "$root/tools/webservice/korvel_services.py" down --state "$state/services" >/dev/null 2>&1 || true
  "$root/scripts/wine-prefix.sh" down "$state" >/dev/null 2>&1 || true
  rm -rf "$state"
}
trap cleanup EXIT
"$root/scripts/wine-prefix.sh" up "$state" >/dev/null
export KORVEL_WINE_STATE=$state WINEPREFIX=$state/prefix DISPLAY=$(cat "$state/display")
[ -n "$port" ] && services up --port "$port"
install_dir='C:\Program Files\Korvelia'

# Ends the programs of this prefix whose command line holds <text>, and waits (at most 10 s) for them to go.
end_programs() {
  local pid _
  for _ in $(seq 100); do
    local -a pids=()
    while read -r pid _; do [ -n "$pid" ] && pids+=("$pid"); done < <(prefix_processes "$1")
    [ ${#pids[@]} -eq 0 ] && return 0
    kill "${pids[@]}" 2>/dev/null || true
    sleep 0.1
  done
  echo "bench-first-window: $1 did not end" >&2
  return 1
}

# Prints the seconds from starting <program...> to a visible window of X class <class> (at most 60 s).
time_first_window() {
  local class=$1 start end
  shift
  start=$(date +%s.%N)
  "$root/scripts/wine-run.sh" "$@" >/dev/null 2>&1 &
  for _ in $(seq 1200); do
    xdotool search --onlyvisible --class "$class" >/dev/null 2>&1 && break
    sleep 0.05
  done
  end=$(date +%s.%N)
  xdotool search --onlyvisible --class "$class" >/dev/null 2>&1 ||
    { echo "bench-first-window: no window of class $class" >&2; return 1; }
  python3 -c "print('%.2f' % ($end - $start))"
}

baseline=${KORVEL_BENCH_BASELINE:-}
install() { "$root/scripts/wine-run.sh" "$build/bin/korvel_setup.exe" "/dir=$install_dir" >/dev/null 2>&1; }
uninstall_times=() baseline_times=() bare_times=()
for ((round = 1; round <= rounds; round++)); do
  install
  uninstall_times+=("$(time_first_window '^uninstall\.exe$' "$install_dir\\Uninstall.exe")")
  end_programs uninstall.exe
  if [ -n "$baseline" ]; then
    install
    cp "$baseline" "$WINEPREFIX/drive_c/Program Files/Korvelia/Uninstall.exe"
    baseline_times+=("$(time_first_window '^uninstall\.exe$' "$install_dir\\Uninstall.exe")")
    end_programs uninstall.exe
  fi
  bare_times+=("$(time_first_window '^notepad\.exe$' notepad)")
  end_programs notepad
done
wait
python3 - "${uninstall_times[*]}" "${bare_times[*]}" "${baseline_times[*]:-}" <<'PY'
import statistics, sys
u = [float(t) for t in sys.argv[1].split()]
b = [float(t) for t in sys.argv[2].split()]
base = [float(t) for t in sys.argv[3].split()]
print("first window, s per round: Uninstall.exe %s; Notepad %s" % (" ".join("%.2f" % t for t in u), " ".join("%.2f" % t for t in b)))
mu, mb = statistics.median(u), statistics.median(b)
print("median: Uninstall.exe %.2f s, Notepad %.2f s = %.1f x the bare window program (goal: at most 3 x)" % (mu, mb, mu / mb))
if base:
    mbase = statistics.median(base)
    print("baseline Uninstall.exe, s per round: %s; median %.2f s = %.1f x the bare window program"
          % (" ".join("%.2f" % t for t in base), mbase, mbase / mb))
PY
