#!/usr/bin/env bash
# The main job on a fresh machine: set-up, the x86_64 build (the test command's build/x64: what is built and
# up to date is not built again), the simulated Korvelia product installed with its four services into a
# fresh Wine prefix, a report of the machine, a silent uninstall started from the installation directory
# (as a user would start it) with the reference web services on loopback standing in for the product's,
# what reached those services, a second report of what is left, then an interactive uninstall through the
# wizard with real clicks and a picture of every window (under build/main/pictures: the README's copies in
# docs/pictures are refreshed by scripts/refresh-pictures.sh), and the run time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/prefix-processes.sh"
cd "$root"
source scripts/build-x64.sh
start=$(date +%s)
run=build/main  # this job's prefix, services and pictures; the programs come from $build_x64/bin
state=$run/wine
install_dir='C:\Program Files\Korvelia'
uninstall_limit=${KORVEL_UNINSTALL_LIMIT:-600}  # seconds to wait for the uninstaller and its relaunched copy
services=(python3 tools/webservice/korvel_services.py)

scripts/setup.sh

echo "== build ($build_x64, x86_64)"
configure_x64
# The build's programs report to the reference services on a loopback port of the build's own.
service_port=$(service_port_x64)
# the installer with what it installs (the product, its service program, Uninstall.exe, 7z.dll), and the
# helper program with which the wizard run lets go of the removal it holds; the signing tool says
# "Succeeded" per file
cmake --build "$build_x64" -j"$(nproc)" --target korvel_setup helper_program | grep -v "^Succeeded$"

echo "== fresh Wine prefix"
scripts/wine-prefix.sh up "$state"
trap '"${services[@]}" down --state "$run/services"; scripts/wine-prefix.sh down "$state"' EXIT

echo "== reference web services"
"${services[@]}" up --state "$run/services" --port "$service_port"
export KORVEL_WINE_STATE=$root/$state
export WINEPREFIX=$KORVEL_WINE_STATE/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"

echo "== install"
setup_code=0
setup_output=$(scripts/wine-run.sh "$build_x64/bin/korvel_setup.exe" "/dir=$install_dir" /services=yes | tr -d '\r') ||
  setup_code=$?
echo "$setup_output"
[ "$setup_code" -eq 0 ] || { echo "the installer failed (exit code $setup_code)"; exit 1; }
KORVEL_FOREIGN=$(echo "$setup_output" | sed -n "s/^Foreign entries (not the product's)://p")
export KORVEL_FOREIGN

# Number of processes of this prefix whose command line contains the text (without regard to case).
running_in_prefix() { prefix_processes "$1" | wc -l; }

# The product runs, as on a user's machine: the uninstaller has to close it.
echo "== start the product's programs"
programs=(qalmex.exe vorizar.exe Orbwpapp.exe)
for program in "${programs[@]}"; do
  scripts/wine-run.sh start "$install_dir\\$program"
done
for _ in $(seq 100); do
  [ "$(running_in_prefix "$install_dir")" -ge "${#programs[@]}" ] && break
  sleep 0.2
done

scripts/report-state.sh "$state" "before" "$install_dir"

echo "== uninstall: \"$install_dir\\Uninstall.exe\" /S"
uninstall_start=$(date +%s)
code=0
timeout "$uninstall_limit" scripts/wine-run.sh "$install_dir\\Uninstall.exe" /S || code=$?
if [ "$code" -eq 124 ]; then echo "first start still running after ${uninstall_limit} s"; else echo "first start ended with exit code $code"; fi
deadline=$((uninstall_start + uninstall_limit))
while [ "$(running_in_prefix uninstall.exe)" -gt 0 ] && [ "$(date +%s)" -lt "$deadline" ]; do
  sleep 1
done
if [ "$(running_in_prefix uninstall.exe)" -gt 0 ]; then
  echo "the uninstaller is still running after ${uninstall_limit} s: reporting the state as it is"
else
  echo "uninstaller finished after $(( $(date +%s) - uninstall_start )) s"
fi

for log in "$WINEPREFIX"/drive_c/users/*/Temp/korvel_uninst.log; do
  [ -f "$log" ] || continue
  echo "== uninstaller log (${log#"$WINEPREFIX"/drive_c/})"
  iconv -f GBK -t UTF-8 "$log" 2>/dev/null | tr -d '\r' || tr -d '\r' < "$log"
done

echo "== what reached the web services"
"${services[@]}" dump --db "$run/services/requests.sqlite"

scripts/report-state.sh "$state" "after" "$install_dir"
# The same product uninstalled as most users do it: the wizard, driven with real clicks from the X side.
# Each window is photographed into the build tree, so the checkout stays as it was.
pictures=$run/pictures
rm -rf "$pictures"
echo "== interactive uninstall: the wizard driven with xdotool (pictures in $pictures/)"
scripts/wizard-run.sh "$state" "$build_x64/bin" --shots "$pictures" --services "127.0.0.1:$service_port" cancel two-remedies keep survey boxes
echo "main job took $(( $(date +%s) - start )) s"
