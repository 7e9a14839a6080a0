#!/usr/bin/env bash
# Memory benchmark: the peak working set of a silent uninstall ("Uninstall.exe /S" started in the
# installation directory of the simulated product, the larger of the first start and its relaunched copy)
# with N extra files of 16 bytes in the product's cache\ folder, beside a bare window program
# (tests/engine/removal/bare_window) in the same Wine prefix (made and removed here), in one run.
# Goal: the uninstaller's own share (its peak less the bare window's) at most 15 MB at 10,000 files and at
# most 2 MB more at 100,000.
# Each Wine process is a Linux process: its peak resident size (what Wine reports as PeakWorkingSetSize,
# which the bare window also prints for itself) is read by a parent that reaps every process of the run
# (a child subreaper), whatever started it.
#   scripts/bench-memory.sh [--sizes 10000,100000] [--per-folder 20|200] [build dir]
#   KORVEL_BENCH_NO_BUILD=1 runs what the build dir holds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sizes=10000,100000 per_folder=20 build=$root/build/x64
while [ $# -gt 0 ]; do
  case "$1" in
    --sizes) sizes=$2; shift 2 ;;
    --per-folder) per_folder=$2; shift 2 ;;
    -*) echo "usage: $0 [--sizes N,N] [--per-folder N] [build dir]" >&2; exit 2 ;;
    *) build=$1; shift ;;
  esac
done
[ -n "${KORVEL_BENCH_NO_BUILD:-}" ] ||
  cmake --build "$build" -j2 --target uninstall korvel_setup varuz bare_window >/dev/null
# Nothing listens on the services' port in a network namespace of its own (see bench-uninstall.sh).
if [ -z "${KORVEL_BENCH_NETNS:-}" ]; then
  exec env KORVEL_BENCH_NETNS=1 KORVEL_BENCH_NO_BUILD=1 unshare -n -- \
    bash -c 'ip link set lo up && exec "$0" "$@"' "$0" --sizes "$sizes" --per-folder "$per_folder" "$build"
fi

state=$(mktemp -d /tmp/korvel-bench-memory.XXXXXX)
cleanup() { "$root/scripts/wine-prefix.sh" down "$state" >/dev/null 2>&1 || true; rm -rf "$state"; }
trap cleanup EXIT
"$root/scripts/wine-prefix.sh" up "$state" >/dev/null
export KORVEL_WINE_STATE=$state WINEPREFIX=$state/prefix WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d" DISPLAY=$(cat "$state/display")
drive=$WINEPREFIX/drive_c
install_dir='C:\Program Files\Korvelia'

# peak <process name> <command...>: runs the command, reaps it and everything it started (until no
# process of that name is left), and prints the largest peak resident size, in MB, of those so named.
peak() {
  python3 - "$@" <<'PY'
import ctypes, os, subprocess, sys, time
PR_SET_CHILD_SUBREAPER = 36
ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
name = sys.argv[1].lower()
first = subprocess.Popen(["wine"] + sys.argv[2:], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
def named_alive():
    for pid in os.listdir("/proc"):
        try:
            if pid.isdigit() and open("/proc/%s/comm" % pid).read().strip().lower() == name: return True
        except OSError: pass
    return False
largest, started, deadline = 0, False, time.time() + 1800
while time.time() < deadline:
    try:
        info = os.waitid(os.P_ALL, 0, os.WEXITED | os.WNOHANG | os.WNOWAIT)
    except ChildProcessError:
        info = None
    if info:
        try: comm = open("/proc/%d/comm" % info.si_pid).read().strip().lower()
        except OSError: comm = ""
        _, _, usage = os.wait4(info.si_pid, 0)
        if comm == name: largest, started = max(largest, usage.ru_maxrss), True
        continue
    if started and first.poll() is not None and not named_alive(): break
    time.sleep(0.02)
print("%.1f" % (largest / 1024.0))
PY
}

# make_tree <host dir> <files>: folders d00000... of $per_folder files f0000... of 16 bytes each.
make_tree() { python3 "$root/scripts/bench-tree.py" "$1" "$2" "$per_folder"; }

bare_own=$(wine "$build/bin/bare_window.exe" </dev/null 2>/dev/null | tr -d '\r' | sed -n 's/^peak_working_set=//p')
bare=$(peak bare_window.exe "$build/bin/bare_window.exe")
printf 'bare window: peak %s MB (its own PeakWorkingSetSize: %s MB)\n' "$bare" \
  "$(python3 -c "print('%.1f' % (${bare_own:-0} / 1048576.0))")"
echo "files   Uninstall.exe /S peak MB  own share MB (less the bare window)"
declare -A shares
for size in ${sizes//,/ }; do
  "$root/scripts/wine-run.sh" "$build/bin/korvel_setup.exe" "/dir=$install_dir" >/dev/null 2>&1
  make_tree "$drive/Program Files/Korvelia/cache" "$size"
  ours=$(peak uninstall.exe "$install_dir\\Uninstall.exe" /S)
  [ ! -e "$drive/Program Files/Korvelia/cache" ] || { echo "bench-memory: the uninstaller left files" >&2; exit 1; }
  shares[$size]=$(python3 -c "print('%.1f' % ($ours - $bare))")
  printf '%-7s %-25s %s\n' "$size" "$ours" "${shares[$size]}"
done
set -- ${sizes//,/ }
[ $# -lt 2 ] || python3 -c "print('growth from $1 to ${!#} files: %.1f MB (goal: at most 2 MB)' % (${shares[${!#}]} - ${shares[$1]}))"
