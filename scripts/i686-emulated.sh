#!/usr/bin/env bash
# Runs the shipped 32-bit Uninstall.exe on the roads that work under emulation: Debian's i386 Wine,
# unpacked into build/i686-emu/root (a private apt configuration; the machine's Wine and dpkg are not
# touched), its programs run by qemu-i386 user-mode emulation through a binfmt_misc entry of its own
# (removed at the end), served by the machine's native 64-bit wineserver of the same version.
#   scripts/i686-emulated.sh [i686 build dir]      (default build/i686; built first when it lacks the program)
# Opt-in, not part of scripts/test.sh: every emulated process costs about a minute of processor time to
# start and a prefix boot several minutes (docs/release-check.md says what this can and cannot show).
# Roads: no product registered (log line, exit 0); a registered installation directory that holds no
# signed product program (refused, exit 0). Needs root (apt, binfmt_misc).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
start=$(date +%s)
build=${1:-build/i686}
state=$root/build/i686-emu
sysroot=$state/root
entry=korvel-i386
binfmt=/proc/sys/fs/binfmt_misc
# Bounds: a prefix boot was measured at 5-11 min under emulation, one program start at about 1 min.
boot_limit=1500
run_limit=600

say() { echo "i686-emulated: $*"; }
die() { echo "i686-emulated: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || die "needs root (apt-get, binfmt_misc)"

# --- the program under test --------------------------------------------------------------------------
exe=$build/bin/Uninstall.exe
if [ ! -f "$exe" ]; then
  say "building the i686 release target in $build"
  cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686.cmake -DCMAKE_BUILD_TYPE=Release \
        -DKORVEL_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" -j"$(nproc)" --target uninstall
fi
file "$exe" | grep -q 'PE32 executable' || die "$exe is not a PE32 executable"

# --- qemu-user (the machine's package; nothing else of the machine changes) ------------------------------
if ! command -v qemu-i386-static >/dev/null; then
  say "installing qemu-user-static"
  apt-cache show qemu-user-static >/dev/null 2>&1 || apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends qemu-user-static >/dev/null
fi
qemu=$(command -v qemu-i386-static)

# --- Debian's i386 Wine of the machine's Wine version, unpacked into a folder ---------------------------
wine_version=$(dpkg-query -W -f '${Version}' wine64 2>/dev/null) || die "the machine's 64-bit Wine (wine64) is missing"
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || die "$wineserver is missing"
if [ "$(cat "$sysroot/.unpacked" 2>/dev/null)" != "$wine_version" ]; then
  say "unpacking Debian's i386 Wine $wine_version into $sysroot"
  rm -rf "$sysroot" "$state/apt"
  mkdir -p "$state/apt/lists/partial" "$state/apt/archives/partial" "$sysroot"
  : >"$state/apt/status"
  cat >"$state/apt/apt.conf" <<EOF
APT::Architecture "amd64";
APT::Architectures { "amd64"; "i386"; };
Dir::State "$state/apt";
Dir::State::Lists "$state/apt/lists";
Dir::State::status "$state/apt/status";
Dir::Cache "$state/apt";
Dir::Cache::archives "$state/apt/archives";
APT::Install-Recommends "false";
EOF
  export APT_CONFIG=$state/apt/apt.conf
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --download-only \
    "wine32:i386=$wine_version" "libwine:i386=$wine_version" >/dev/null
  unset APT_CONFIG
  for deb in "$state"/apt/archives/*.deb; do dpkg -x "$deb" "$sysroot"; done
  # The loader of the unpacked libraries finds them through the folder's own cache.
  mkdir -p "$sysroot/etc"
  echo 'include /etc/ld.so.conf.d/*.conf' >"$sysroot/etc/ld.so.conf"
  ldconfig -r "$sysroot"
  echo "$wine_version" >"$sysroot/.unpacked"
  say "unpacked $(ls "$state"/apt/archives/*.deb | wc -l) packages ($(du -sm "$sysroot" | cut -f1) MB)"
fi
wine32=$sysroot/usr/lib/wine/wine
[ -f "$wine32" ] || die "no 32-bit Wine loader at $wine32"

# --- binfmt_misc: 32-bit ELF programs (Wine starting its own processes) go to qemu ----------------------
mounted_binfmt=0
cleanup() {
  WINEPREFIX=$state/prefix "$wineserver" -k 2>/dev/null || true
  [ -e "$binfmt/$entry" ] && echo -1 >"$binfmt/$entry"
  [ "$mounted_binfmt" -eq 1 ] && umount "$binfmt" 2>/dev/null
  return 0
}
trap cleanup EXIT
if [ ! -e "$binfmt/register" ]; then
  mount -t binfmt_misc binfmt_misc "$binfmt" || die "binfmt_misc cannot be mounted"
  mounted_binfmt=1
fi
[ -e "$binfmt/$entry" ] && echo -1 >"$binfmt/$entry"
# Flag F: the interpreter is opened now, so it is found whatever the emulated program's root.
printf '%s' ":$entry:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:$qemu:F" \
  >"$binfmt/register"

# --- a win32 prefix of its own ------------------------------------------------------------------------
export QEMU_LD_PREFIX=$sysroot
export WINEPREFIX=$state/prefix WINEARCH=win32 WINESERVER=$wineserver WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
emu() { timeout --kill-after=10 "$1" "$qemu" "$wine32" "${@:2}" </dev/null; }
# Until the prefix's processes have ended and the server with them; what is still running after the bound
# is killed.
settle() {
  timeout "$run_limit" "$wineserver" -w && return 0
  say "the prefix's processes did not end within $run_limit s: killed"
  "$wineserver" -k || true
}
phase() { say "$1 after $(( $(date +%s) - start )) s"; }

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  rm -rf "$WINEPREFIX"
  phase "booting a win32 prefix"
  emu "$boot_limit" wineboot -i >"$state/wineboot.log" 2>&1 || say "wineboot ended with $? (its log: $state/wineboot.log)"
  settle
  [ -f "$WINEPREFIX/system.reg" ] || die "the prefix did not initialise (see $state/wineboot.log)"
fi
grep -q '^#arch=win32' "$WINEPREFIX/system.reg" || die "$WINEPREFIX is not a win32 prefix"
phase "prefix ready"

drive_c=$WINEPREFIX/drive_c
log=$drive_c/users/root/Temp/korvel_uninst.log
status=0

# run_road <name> <expected log line> <folder under C:\>: copies the program alone into the folder (with
# 7-Zip's library beside it, a signed uninstaller would adopt its folder as the installation), runs it
# silently, and checks its exit code and the line it logged.
run_road() {
  local name=$1 expected=$2 folder=$3 t0 code=0
  rm -rf "${drive_c:?}/$folder" && mkdir -p "$drive_c/$folder"
  cp "$exe" "$drive_c/$folder/"
  rm -f "$log"
  t0=$(date +%s)
  emu "$run_limit" "C:\\$folder\\Uninstall.exe" /S >/dev/null 2>&1 || code=$?
  settle
  say "road '$name': exit $code after $(( $(date +%s) - t0 )) s; the program logged:"
  sed 's/^/    /' "$log" 2>/dev/null | tr -d '\r' || true
  if [ "$code" -eq 0 ] && grep -aqF "$expected" "$log" 2>/dev/null; then
    say "ok: $name"
  else
    say "FAILED: $name (expected exit 0 and \"$expected\")"; status=1
  fi
}

wine_reg() { emu "$run_limit" reg "$@" >/dev/null 2>&1 || say "reg $1 ended with $?"; }
app_paths='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\Orbwpapp.exe'

wine_reg delete "$app_paths" /f
run_road "no product" \
  "relaunch: installation directory not registered and no qalmex.exe beside the uninstaller, exit" korvel-none

# A registered directory that holds none of the product's signed programs: an unsigned qalmex.exe.
mkdir -p "$drive_c/korvel-damaged"
printf 'not a program' >"$drive_c/korvel-damaged/qalmex.exe"
wine_reg add "$app_paths" /v path /t REG_SZ /d 'C:\korvel-damaged' /f
run_road "damaged installation" \
  'relaunch: installation directory is not the product'"'"'s, refused: C:\korvel-damaged' korvel-start
wine_reg delete "$app_paths" /f

phase "done"
say "took $(( $(date +%s) - start )) s in all"
exit "$status"
