#!/usr/bin/env bash
# Web-service benchmark: the wall time of a whole silent uninstall ("Uninstall.exe /S" started from the
# installation directory, through its relaunched copy to the copy's end) against a healthy service, a
# refusing port, a silent service (accepts, never answers) and an endless one (trickles bytes without
# end), side by side, in one run, under Wine in a prefix of its own (made and removed here). The goal:
# no bad service costs more than 5 s over the healthy one.
# The services are the reference services (tools/webservice) on the loopback port the build's service
# hosts name (a build with the tests points every KORVEL_HOST_* there, cmake/Services.cmake): answering
# normally, stopped (nothing listens: refused), or told to answer every path "silent" or "endless".
#   scripts/bench-services.sh [build dir] [rounds]   (defaults: build/x64, 1 round; builds what it runs)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/prefix-processes.sh"
build=${1:-$root/build/x64}
rounds=${2:-1}
cache=$build/CMakeCache.txt
port=$(sed -n 's/^KORVEL_SERVICE_PORT:[A-Z]*=//p' "$cache")
for service in STATISTICS WEBSERVICE FEEDBACK ACTIVITY; do
  host=$(sed -n "s/^KORVEL_HOST_$service:[A-Z]*=//p" "$cache")
  [ "$host" = "127.0.0.1:$port" ] ||
    { echo "bench-services: KORVEL_HOST_$service of $build is '$host', not the loopback port $port" >&2; exit 2; }
done
cmake --build "$build" -j2 --target uninstall korvel_setup varuz >/dev/null

state=$(mktemp -d /tmp/korvel-bench-services.XXXXXX)
services() { python3 "$root/tools/webservice/korvel_services.py" "$@" --state "$state/services" >/dev/null; }
cleanup() {
  python3 "$root/tools/webservice/korvel_services.py" down --state "$state/services" >/dev/null 2>&1 || true
  "$root/scripts/wine-prefix.sh" down "$state" >/dev/null 2>&1 || true
  rm -rf "$state"
}
trap cleanup EXIT
"$root/scripts/wine-prefix.sh" up "$state" >/dev/null
export KORVEL_WINE_STATE=$state WINEPREFIX=$state/prefix
run() { "$root/scripts/wine-run.sh" "$@" >/dev/null 2>&1; }
install_dir='C:\Program Files\Korvelia'
log=$(ls -d "$WINEPREFIX"/drive_c/users/*/Temp 2>/dev/null | head -n 1)/korvel_uninst.log

control() {  # <what> <json>: a control request to the reference services
  python3 - "$port" "$1" "$2" <<'PY'
import sys, urllib.request
req = urllib.request.Request("http://127.0.0.1:%s/__control/%s" % (sys.argv[1], sys.argv[2]), data=sys.argv[3].encode(),
                             headers={"Content-Type": "application/json"})
urllib.request.urlopen(req, timeout=10).read()
PY
}
uninstallers() { prefix_processes uninstall.exe | wc -l; }  # uninstallers running in this prefix

# Sets the services up for <case>.
prepare() {
  case "$1" in
    healthy) services up --port "$port"; control reset '{}' ;;
    refusing) services down ;;
    silent|endless)
      services up --port "$port"
      for path in /korvel /live/intf/getUninstallOptions /live/intf/GetConfig /pc/ud/dogsun /inst/uninst.php; do
        control answer '{"path": "'$path'", "mode": "'$1'"}'
      done ;;
  esac
}

# Installs the product, then prints the seconds from "Uninstall.exe /S" to the end of the last
# uninstaller (at most 600 s).
time_silent_uninstall() {
  run "$build/bin/korvel_setup.exe" "/dir=$install_dir"
  rm -f "$log"
  local start end
  start=$(date +%s.%N)
  run "$install_dir\\Uninstall.exe" /S
  for _ in $(seq 6000); do
    grep -q "CMainWnd::OnClose finish" "$log" 2>/dev/null && [ "$(uninstallers)" -eq 0 ] && break
    sleep 0.1
  done
  end=$(date +%s.%N)
  grep -q "CMainWnd::OnClose finish" "$log" 2>/dev/null || { echo "bench-services: the run did not end" >&2; exit 1; }
  [ -e "$WINEPREFIX/drive_c/Program Files/Korvelia/qalmex.exe" ] && { echo "bench-services: product not removed" >&2; exit 1; }
  python3 -c "print('%.2f' % ($end - $start))"
}

cases=(healthy refusing silent endless)
declare -A times
for ((round = 1; round <= rounds; round++)); do
  for c in "${cases[@]}"; do
    prepare "$c"
    times[$c]="${times[$c]:-} $(time_silent_uninstall)"
  done
done
services down
printf '%-10s %s\n' service "wall time of Uninstall.exe /S, s (per round)" 
for c in "${cases[@]}"; do printf '%-10s%s\n' "$c" "${times[$c]}"; done
python3 - "${times[healthy]}" "${times[refusing]}" "${times[silent]}" "${times[endless]}" <<'PY'
import statistics, sys
med = [statistics.median(float(t) for t in arg.split()) for arg in sys.argv[1:]]
worst = max(med[1:]) - med[0]
print("median over the healthy service: refusing %+.2f s, silent %+.2f s, endless %+.2f s (goal: at most +5 s)"
      % (med[1] - med[0], med[2] - med[0], med[3] - med[0]))
print("worst: %+.2f s" % worst)
PY
