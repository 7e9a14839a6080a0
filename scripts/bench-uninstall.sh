#!/usr/bin/env bash
# Whole-run removal benchmark: the silent uninstall as a user meets it ("Uninstall.exe /S" started in the
# installation directory of the simulated product, through its relaunched copy to the copy's end) with N
# extra files of 16 bytes in the product's cache\ folder, beside an NSIS uninstaller's "RMDir /r" of the
# same tree and a bare FindFirstFileW/DeleteFileW/RemoveDirectoryW loop (tests/engine/removal/bare_delete),
# each timed as a whole process, in one Wine prefix of its own (made and removed here) and one run.
# Goals: the whole uninstall at most 1.0 x NSIS, its delete step ("start delete all files" to "end delete
# all files" in its log, whole seconds) at most 1.0 x the bare loop.
#   scripts/bench-uninstall.sh [--sizes 10000,100000] [--per-folder 20|200] [--rounds N] [--requests N]
#                              [build dir]
# --requests N also counts the Wine server requests per file of each side on a tree of N files.
# KORVEL_BENCH_NO_BUILD=1 runs what the build dir holds (an older build, for a comparison).
# It runs in a network namespace of its own, where nothing listens on the services' loopback port: the
# uninstaller's web calls are refused at once, and never reach the services of tests running beside it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/prefix-processes.sh"
sizes=10000 per_folder=20 rounds=1 requests=0 build=$root/build/x64
while [ $# -gt 0 ]; do
  case "$1" in
    --sizes) sizes=$2; shift 2 ;;
    --per-folder) per_folder=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --requests) requests=$2; shift 2 ;;
    -*) echo "usage: $0 [--sizes N,N] [--per-folder N] [--rounds N] [--requests N] [build dir]" >&2; exit 2 ;;
    *) build=$1; shift ;;
  esac
done

# NSIS builds the peer uninstaller; a fresh machine may lack it.
if ! command -v makensis >/dev/null; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends nsis >/dev/null
fi
[ -n "${KORVEL_BENCH_NO_BUILD:-}" ] ||
  cmake --build "$build" -j2 --target uninstall korvel_setup varuz bare_delete >/dev/null
if [ -z "${KORVEL_BENCH_NETNS:-}" ]; then
  exec env KORVEL_BENCH_NETNS=1 KORVEL_BENCH_NO_BUILD=1 unshare -n -- \
    bash -c 'ip link set lo up && exec "$0" "$@"' "$0" --sizes "$sizes" --per-folder "$per_folder" \
    --rounds "$rounds" --requests "$requests" "$build"
fi

state=$(mktemp -d /tmp/korvel-bench-uninstall.XXXXXX)
cleanup() { "$root/scripts/wine-prefix.sh" down "$state" >/dev/null 2>&1 || true; rm -rf "$state"; }
trap cleanup EXIT
"$root/scripts/wine-prefix.sh" up "$state" >/dev/null
export KORVEL_WINE_STATE=$state WINEPREFIX=$state/prefix
run() { "$root/scripts/wine-run.sh" "$@" >/dev/null 2>&1; }
drive=$WINEPREFIX/drive_c
install_dir='C:\Program Files\Korvelia'
log=$(ls -d "$drive"/users/*/Temp | head -n 1)/korvel_uninst.log

# The peer: an NSIS uninstaller whose uninstall section is "RMDir /r" of the cache folder beside it.
mkdir -p "$drive/nsis"
cat >"$state/peer.nsi" <<'NSI'
Unicode true
Target amd64-unicode
OutFile "peer-maker.exe"
SilentInstall silent
RequestExecutionLevel user
Section
  WriteUninstaller "$EXEDIR\peer-uninst.exe"
SectionEnd
Section "Uninstall"
  RMDir /r "$INSTDIR\cache"
SectionEnd
NSI
(cd "$state" && makensis -V1 peer.nsi >/dev/null)
cp "$state/peer-maker.exe" "$drive/nsis/"
run 'C:\nsis\peer-maker.exe'
[ -f "$drive/nsis/peer-uninst.exe" ] || { echo "bench-uninstall: the NSIS uninstaller was not written" >&2; exit 1; }

# make_tree <host dir> <files>: folders d00000... of $per_folder files f0000... of 16 bytes each.
make_tree() { python3 "$root/scripts/bench-tree.py" "$1" "$2" "$per_folder"; }
now() { date +%s.%N; }
elapsed() { python3 -c "print('%.2f' % ($2 - $1))"; }

# Each prints its wall seconds; the tree must be gone afterwards.
time_bare() {
  make_tree "$drive/bare/cache" "$1"
  local start; start=$(now)
  run "$build/bin/bare_delete.exe" 'C:\bare\cache'
  elapsed "$start" "$(now)"
  [ ! -e "$drive/bare/cache" ] || { echo "bench-uninstall: the bare loop left files" >&2; exit 1; }
}
time_nsis() {
  make_tree "$drive/nsis/cache" "$1"
  local start; start=$(now)
  run 'C:\nsis\peer-uninst.exe' /S '_?=C:\nsis'  # in place: one process, no copy of itself
  elapsed "$start" "$(now)"
  [ ! -e "$drive/nsis/cache" ] || { echo "bench-uninstall: the NSIS uninstaller left files" >&2; exit 1; }
}
# Also leaves the delete step's seconds (from the log's whole-second stamps) in $state/step.
time_ours() {
  run "$build/bin/korvel_setup.exe" "/dir=$install_dir"
  make_tree "$drive/Program Files/Korvelia/cache" "$1"
  rm -f "$log"
  local start end
  start=$(now)
  run "$install_dir\\Uninstall.exe" /S
  for _ in $(seq 36000); do
    grep -q "CMainWnd::OnClose finish" "$log" 2>/dev/null && [ "$(prefix_processes uninstall.exe | wc -l)" -eq 0 ] && break
    sleep 0.05
  done
  end=$(now)
  grep -q "CMainWnd::OnClose finish" "$log" || { echo "bench-uninstall: the run did not end" >&2; exit 1; }
  [ ! -e "$drive/Program Files/Korvelia/cache" ] || { echo "bench-uninstall: the uninstaller left files" >&2; exit 1; }
  python3 - "$log" >"$state/step" <<'PY'
import re, sys, datetime
text = open(sys.argv[1], encoding="gbk", errors="replace").read()
def at(what):
    m = re.search(r"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d) " + what, text)
    return datetime.datetime.strptime(m.group(1), "%Y-%m-%d %H:%M:%S") if m else None
a, b = at("start delete all files"), at("end delete all files")
print("%d" % (b - a).total_seconds() if a and b else "?")
PY
  elapsed "$start" "$end"
}

# trace_run <trace file> <command...>: the Wine server requests of one whole run (a relaunched copy
# included), traced.
trace_run() {
  local trace=$1; shift
  WINEDEBUG=+server WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d" DISPLAY=$(cat "$state/display") \
    wine "$@" >/dev/null 2>"$trace" </dev/null || true
  for _ in $(seq 6000); do
    [ "$(prefix_processes uninstall.exe | wc -l)" -eq 0 ] && break
    sleep 0.05
  done
}
# per_file <label> <files> <trace with no file> <trace with the files>: the difference per file.
per_file() {
  python3 - "$@" <<'PY'
import collections, re, sys
def count(path):
    c = collections.Counter()
    for line in open(path, errors="replace"):
        m = re.match(r"^[0-9a-f]{4}: ([a-z_]+)\(", line)
        if m and ") = " not in line: c[m.group(1)] += 1
    return c
label, files, empty, full = sys.argv[1], int(sys.argv[2]), count(sys.argv[3]), count(sys.argv[4])
diff = {k: full[k] - empty[k] for k in full}
top = ", ".join("%s %.2f" % (k, v / files) for k, v in sorted(diff.items(), key=lambda kv: -kv[1])[:7])
print("%-6s %6.2f a file (%d with no file, %d with %d); most: %s"
      % (label, sum(diff.values()) / files, sum(empty.values()), sum(full.values()), files, top))
PY
}

if [ "$requests" -gt 0 ]; then
  echo "Wine server requests per file (a run with $requests files less one with none; folders of $per_folder):"
  for n in 0 "$requests"; do
    make_tree "$drive/bare/cache" "$n"; mkdir -p "$drive/bare/cache"
    trace_run "$state/bare-$n.txt" "$build/bin/bare_delete.exe" 'C:\bare\cache'
    make_tree "$drive/nsis/cache" "$n"; mkdir -p "$drive/nsis/cache"
    trace_run "$state/nsis-$n.txt" 'C:\nsis\peer-uninst.exe' /S '_?=C:\nsis'
    run "$build/bin/korvel_setup.exe" "/dir=$install_dir"
    make_tree "$drive/Program Files/Korvelia/cache" "$n"
    trace_run "$state/ours-$n.txt" "$install_dir\\Uninstall.exe" /S
  done
  per_file bare "$requests" "$state/bare-0.txt" "$state/bare-$requests.txt"
  per_file nsis "$requests" "$state/nsis-0.txt" "$state/nsis-$requests.txt"
  per_file ours "$requests" "$state/ours-0.txt" "$state/ours-$requests.txt"
fi

echo "files  folder  round  bare loop s  NSIS s  Uninstall.exe /S s (delete step s)  /S:NSIS  step:bare"
declare -A results
for size in ${sizes//,/ }; do
  for ((round = 1; round <= rounds; round++)); do
    # The order turns each round, so that drift of the machine's load spoils no side alone.
    if [ $((round % 2)) -eq 1 ]; then
      bare=$(time_bare "$size"); nsis=$(time_nsis "$size"); ours=$(time_ours "$size")
    else
      ours=$(time_ours "$size"); nsis=$(time_nsis "$size"); bare=$(time_bare "$size")
    fi
    step=$(cat "$state/step")
    printf '%-6s %-7s %-6s %-12s %-7s %-35s %s\n' "$size" "$per_folder" "$round" "$bare" "$nsis" "$ours ($step)" \
      "$(python3 -c "print('%.2f  %s' % ($ours / $nsis, '%.2f' % ($step / $bare) if '$step' != '?' else '?'))")"
    results[$size]="${results[$size]:-} $bare:$nsis:$ours"
  done
done
for size in ${sizes//,/ }; do
  python3 - "$size" ${results[$size]} <<'PY'
import statistics, sys
rows = [[float(x) for x in r.split(":")] for r in sys.argv[2:]]
print("%s files: median Uninstall.exe /S : NSIS = %.2f (goal at most 1.0), Uninstall.exe /S : bare loop = %.2f"
      % (sys.argv[1], statistics.median(o / n for b, n, o in rows), statistics.median(o / b for b, n, o in rows)))
PY
done
