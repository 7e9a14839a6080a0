#!/usr/bin/env bash
# Drives Windows programs in a test prefix from the X side, as a user does: start a program, wait for its
# window, click, type, press keys, and take screenshots. The prefix and display are the ones that
# scripts/wine-prefix.sh made under <state dir> (DISPLAY from <state>/display, WINEPREFIX=<state>/prefix).
#
#   ui-drive.sh <state dir> start <program.exe> [args...]   start it under Wine; prints the id of the process that lives as long as it
#   ui-drive.sh <state dir> wait-window <window> [seconds]  wait (default 10 s) until it is mapped; prints its id
#   ui-drive.sh <state dir> wait-gone <window> [seconds]    wait until no such window is mapped
#   ui-drive.sh <state dir> geometry <window>               prints "X Y WIDTH HEIGHT" (screen position, size)
#   ui-drive.sh <state dir> click <window> <x> <y> [button] click at window coordinates (button 1 by default)
#   ui-drive.sh <state dir> move <window> <x> <y>           move the pointer there (hover)
#   ui-drive.sh <state dir> down|up <window> <x> <y>        press or release button 1 there (drags, press-and-leave)
#   ui-drive.sh <state dir> type <text>                     type into the control that has the keyboard focus
#   ui-drive.sh <state dir> key <key>...                    press keys (xdotool names: Return, Tab, ctrl+a ...)
#   ui-drive.sh <state dir> shot <file.png> [window]        screenshot of the screen, or of one window
#   ui-drive.sh <state dir> windows                         list the mapped top-level windows
#
# <window> is an X window id (decimal or 0x...), "name:<regex>" (the window title), "class:<regex>"
# (Wine puts the program's file name there, e.g. "class:notepad.exe"), "pid:<process id>", or a bare
# text, taken as a title regex. The first mapped match is used. Window coordinates count from the
# window's top-left corner: for the borderless popups of the wizard that is the client area.
set -uo pipefail

die() { echo "ui-drive: $*" >&2; exit 1; }

if [ $# -lt 2 ]; then
  sed -n '2,/^set /{/^#/s/^# \{0,1\}//p}' "$0" >&2  # the header above is the manual
  exit 2
fi
state=$1 cmd=$2
shift 2
[ -f "$state/display" ] || die "no display in $state (run scripts/wine-prefix.sh up $state first)"
state=$(cd "$state" && pwd)
export DISPLAY
DISPLAY=$(cat "$state/display")
export WINEPREFIX=$state/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"

# Ids of the mapped windows matching a window selector, one a line (none: empty output).
find_windows() {
  local selector=$1
  case "$selector" in
    name:*) xdotool search --onlyvisible --name "${selector#name:}" 2>/dev/null ;;
    class:*) xdotool search --onlyvisible --class "${selector#class:}" 2>/dev/null ;;
    pid:*) xdotool search --onlyvisible --pid "${selector#pid:}" 2>/dev/null ;;
    0x*|[0-9]*)
      [[ $selector =~ ^(0x[0-9a-fA-F]+|[0-9]+)$ ]] || { xdotool search --onlyvisible --name "$selector" 2>/dev/null; return; }
      xwininfo -id "$selector" 2>/dev/null | grep -q 'Map State: IsViewable' && echo $((selector)) ;;
    *) xdotool search --onlyvisible --name "$selector" 2>/dev/null ;;
  esac
}

# Drops the 1x1 helper windows Wine maps for each program (input method), which are no one's target.
real_windows() {
  local id geo
  while read -r id; do
    geo=$(geometry_of "$id") || continue
    read -r _ _ w h <<<"$geo"
    [ "$w" -gt 1 ] && [ "$h" -gt 1 ] && echo "$id"
  done
}

resolve() {
  local id
  id=$(find_windows "$1" | real_windows | head -n 1)
  [ -n "$id" ] || die "no mapped window matches '$1'"
  echo "$id"
}

# "X Y WIDTH HEIGHT" of a window on the screen.
geometry_of() {
  xwininfo -id "$1" 2>/dev/null | awk '
    /Absolute upper-left X:/ {x=$NF} /Absolute upper-left Y:/ {y=$NF}
    /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF}
    END { if (w == "") exit 1; print x, y, w, h }'
}

# Moves the pointer to window coordinates (x, y) of the window selector $1.
pointer_to() {
  local id geo
  id=$(resolve "$1") || exit 1
  geo=$(geometry_of "$id") || die "window $id vanished"
  read -r wx wy _ _ <<<"$geo"
  xdotool mousemove --sync $((wx + $2)) $((wy + $3))
}

wait_for() { # <want: present|gone> <selector> <seconds>
  local want=$1 selector=$2 seconds=${3:-10} deadline id
  deadline=$(( $(date +%s%N) / 1000000 + seconds * 1000 ))
  while :; do
    id=$(find_windows "$selector" | real_windows | head -n 1)
    if [ "$want" = present ] && [ -n "$id" ]; then echo "$id"; return 0; fi
    if [ "$want" = gone ] && [ -z "$id" ]; then return 0; fi
    [ $(( $(date +%s%N) / 1000000 )) -lt "$deadline" ] || break
    sleep 0.05
  done
  die "timed out after ${seconds} s waiting for '$selector' to be $( [ "$want" = present ] && echo mapped || echo gone)"
}

case "$cmd" in
  start)
    [ $# -ge 1 ] || die "start needs a program"
    log=$state/ui-drive-$(date +%s%N).log
    setsid wine "$@" >"$log" 2>&1 </dev/null &
    echo $!
    ;;
  wait-window) wait_for present "${1:?window}" "${2:-10}" ;;
  wait-gone) wait_for gone "${1:?window}" "${2:-10}" ;;
  geometry)
    id=$(resolve "${1:?window}") || exit 1
    geometry_of "$id" || die "window $id vanished"
    ;;
  click)
    [ $# -ge 3 ] || die "click <window> <x> <y> [button]"
    pointer_to "$1" "$2" "$3" && xdotool click "${4:-1}"
    ;;
  move)
    [ $# -ge 3 ] || die "move <window> <x> <y>"
    pointer_to "$1" "$2" "$3"
    ;;
  down|up)
    [ $# -ge 3 ] || die "$cmd <window> <x> <y>"
    pointer_to "$1" "$2" "$3" && xdotool "mouse$cmd" 1
    ;;
  type)
    [ $# -ge 1 ] || die "type <text>"
    xdotool type --delay 30 -- "$*"
    ;;
  key)
    [ $# -ge 1 ] || die "key <key>..."
    xdotool key --delay 30 -- "$@"
    ;;
  shot)
    file=${1:?shot <file.png> [window]}
    # The root window holds what the compositor shows, so translucent windows come out blended.
    if [ $# -ge 2 ]; then
      id=$(resolve "$2") || exit 1
      geo=$(geometry_of "$id") || die "window $id vanished"
      read -r x y w h <<<"$geo"
      crop=(-crop "${w}x${h}+${x}+${y}" +repage)
    else
      crop=()
    fi
    # Input reaches a program a little after xdotool returns: wait until two captures 100 ms apart agree
    # (at most about 5 s; a blinking caret costs one more round).
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    for _ in $(seq 20); do
      import -window root "${crop[@]}" "$tmp/a.png"
      sleep 0.1
      import -window root "${crop[@]}" "$tmp/b.png"
      [ "$(compare -metric AE "$tmp/a.png" "$tmp/b.png" null: 2>&1)" = 0 ] && break
    done
    mv "$tmp/b.png" "$file"
    ;;
  windows) xwininfo -root -children | grep -E '^ +0x' | grep -v '(has no name)' || true ;;
  *) die "unknown command '$cmd'" ;;
esac
