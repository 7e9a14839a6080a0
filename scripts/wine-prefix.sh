#!/usr/bin/env bash
# Creates (up) or stops (down) the Wine world of one test run: a fresh prefix, an Xvfb display with a
# compositing manager, and a persistent wineserver, all under <state dir>. Never touches ~/.wine.
#   wine-prefix.sh up <state dir>
#   wine-prefix.sh down <state dir>
set -uo pipefail
cmd=${1:?up|down}
state=${2:?state directory}
mkdir -p "$state"
state=$(cd "$state" && pwd)
export WINEPREFIX=$state/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"

stop_all() {
  if [ -d "$WINEPREFIX" ]; then wineserver -k >/dev/null 2>&1; wineserver -w >/dev/null 2>&1; fi
  for f in xcompmgr.pid xvfb.pid; do
    [ -f "$state/$f" ] && kill "$(cat "$state/$f")" >/dev/null 2>&1
    rm -f "$state/$f"
  done
}

case "$cmd" in
  down) stop_all; exit 0 ;;
  up) ;;
  *) echo "usage: $0 up|down <state dir>" >&2; exit 2 ;;
esac

stop_all
rm -rf "$WINEPREFIX"

# A display of our own: Xvfb picks a free number and tells it, so parallel runs never race for one.
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 </dev/null &
echo $! > "$state/xvfb.pid"
display=
read -r -t 10 display <&"$fd"
exec {fd}>&-
[ -n "$display" ] || { echo "wine-prefix: Xvfb did not start" >&2; stop_all; exit 1; }
export DISPLAY=":$display"
xcompmgr >/dev/null 2>&1 </dev/null &
echo $! > "$state/xcompmgr.pid"
echo "$DISPLAY" > "$state/display"

wineboot -i >/dev/null 2>&1 </dev/null || { echo "wine-prefix: wineboot -i failed" >&2; stop_all; exit 1; }
# The service manager of the session that created the prefix lets services started on demand (the Task
# Scheduler among them) time out: the tests run in a fresh session.
wineserver -k >/dev/null 2>&1; wineserver -w >/dev/null 2>&1
# The user's shell folders are links into the host's home: make them real folders of the prefix.
users=$WINEPREFIX/drive_c/users
for link in "$users"/*/*; do
  if [ -L "$link" ]; then rm -f "$link"; mkdir -p "$link"; fi
done
# Faces the UI asks for, mapped to the installed CJK font.
for face in "Microsoft YaHei" "微软雅黑" "SimSun" "宋体" "Tahoma"; do
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' /v "$face" /d "WenQuanYi Micro Hei" /f >/dev/null 2>&1
done
# No window manager here: let Wine manage its windows itself (hiding a framed window is then immediate and
# typed keys are not lost), and let a crash end its program without leaving a dialog on the display.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
# A persistent wineserver with its output closed, so tests do not wait on Wine's background services.
wineserver -p >/dev/null 2>&1 </dev/null &
wine cmd /c exit >/dev/null 2>&1 </dev/null
echo "wine prefix ready: $WINEPREFIX on display $DISPLAY"
