#!/usr/bin/env bash
# Drives the toolkit demo with real mouse and keyboard input from the X side (xdotool), as a user does,
# in the test run's prefix and display: a press on a label drags the window and a press on a button does
# not; a click on a button sends its command; a press on a button released outside the window still
# sends it; a disabled button sends nothing; hover and pressed frames show on screen; the edit box takes
# typed text and Enter; the close button ends the program. Screenshots are kept in <state>/shots.
#   toolkit_drive_test.sh <toolkit_demo.exe>          (KORVEL_WINE_STATE: the state dir of wine-prefix.sh)
set -uo pipefail
demo=${1:?usage: toolkit_drive_test.sh <toolkit_demo.exe>}
state=${KORVEL_WINE_STATE:?KORVEL_WINE_STATE is not set}
export WINEPREFIX=$state/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
export DISPLAY
DISPLAY=$(cat "$state/display")
shots=$state/shots
mkdir -p "$shots"
pixel_tool=/usr/bin/convert
[ -x "$pixel_tool" ] || pixel_tool=convert

log=$(mktemp)
failures=0
pid=
cleanup() {
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && kill "$pid" 2>/dev/null
  rm -f "$log"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }
count() { tr -d '\r' <"$log" | grep -c -x "$1"; }
# Waits up to 3 s until the log has at least $2 lines equal to $1.
wait_count() {
  for _ in $(seq 60); do [ "$(count "$1")" -ge "$2" ] && return 0; sleep 0.05; done
  return 1
}
origin() { xdotool getwindowgeometry --shell "$wid" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}'; }
at() { xdotool mousemove $((wx + $1)) $((wy + $2)); sleep 0.15; }
click() { at "$1" "$2"; xdotool click 1; sleep 0.2; }
# The screen pixel at window coordinates, as "r,g,b".
pixel() {
  import -window root "$shots/probe.png" 2>/dev/null
  "$pixel_tool" "$shots/probe.png" -format "%[fx:int(255*p{$((wx + $1)),$((wy + $2))}.r)],%[fx:int(255*p{$((wx + $1)),$((wy + $2))}.g)],%[fx:int(255*p{$((wx + $1)),$((wy + $2))}.b)]" info:
}

xdotool mousemove 5 5  # away from where the window will appear
wine "$demo" /seconds=100 >"$log" 2>&1 </dev/null &
pid=$!
for _ in $(seq 100); do grep -q '^ready ' "$log" && break; sleep 0.1; done
wid=
for _ in $(seq 100); do
  wid=$(xdotool search --onlyvisible --name '^KorvelToolkitDemo$' 2>/dev/null | head -1)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { echo "FAIL: the demo window did not appear"; cat "$log"; exit 1; }
sleep 0.5
read -r wx wy < <(origin)
echo "demo window $wid at $wx,$wy"

# The button: hover frame, pressed frame, then the command on release; the window stays.
at 20 180
normal=$(pixel 40 108)
at 40 116
sleep 0.3
hover=$(pixel 40 108)
import -window root "$shots/hover.png"
xdotool mousedown 1
sleep 0.3
pressed=$(pixel 40 108)
import -window root "$shots/pressed.png"
xdotool mouseup 1
wait_count "command 201" 1 && ok "button click sends its command" || fail "no command after a button click"
released=$(pixel 40 108)  # back to the hover frame, the pointer is still on it
[ "$normal" != "$hover" ] && [ "$hover" != "$pressed" ] && [ "$normal" != "$pressed" ] && [ "$released" = "$hover" ] &&
  ok "normal, hover and pressed frames on screen ($normal / $hover / $pressed)" ||
  fail "button frames on screen: normal $normal, hover $hover, pressed $pressed"
read -r x y < <(origin)
[ "$x $y" = "$wx $wy" ] && ok "a press on a button does not drag" || fail "the window moved from $wx,$wy to $x,$y"

# A press on a label drags the window.
at 100 76
xdotool mousedown 1
for step in 1 2 3 4 5 6; do xdotool mousemove $((wx + 100 + 10 * step)) $((wy + 76 + 5 * step)); sleep 0.05; done
sleep 0.2
xdotool mouseup 1
sleep 0.4
read -r x y < <(origin)
[ "$x $y" = "$((wx + 60)) $((wy + 30))" ] && ok "a press on a label drags the window by (60, 30)" ||
  fail "label drag: window at $x,$y, expected $((wx + 60)),$((wy + 30))"
[ "$(count 'command 201')" -eq 1 ] || fail "the drag sent a command"
wx=$x wy=$y

# Pressing the button and releasing outside the window still completes the click.
at 40 116
xdotool mousedown 1
sleep 0.2
xdotool mousemove $((wx + 600)) $((wy + 400))
sleep 0.2
xdotool mouseup 1
wait_count "command 201" 2 && ok "press on the button, release outside: command sent" ||
  fail "no command after a release outside"

# The disabled button sends nothing.
click 150 116
sleep 0.3
[ "$(count 'command 202')" -eq 0 ] && ok "a disabled button sends nothing" || fail "the disabled button sent a command"

# Check box, clickable label, icon button.
click 33 162
wait_count "command 204" 1 && ok "check box command" || fail "no check box command"
click 280 162
wait_count "command 205" 1 && ok "clickable label command" || fail "no clickable label command"
click 300 116
wait_count "command 203" 1 && ok "icon button command" || fail "no icon button command"

# The edit box: typed text reaches it, Enter is reported and not inserted.
import -window root "$shots/before-typing.png"
click 120 267
xdotool type --delay 40 "abc"
xdotool key Return
wait_count "edit abc" 1 && ok "typed text reached the edit box" || fail "typed text did not reach the edit box"
wait_count "enter" 1 && ok "Enter reported" || fail "Enter not reported"
sleep 0.3
import -window root "$shots/typed.png"

# The close button ends the program.
click 519 23
wait_count "command 206" 1 || fail "no close command"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the demo did not end after its close button" || ok "the close button ends the demo"

echo "--- demo output"
tr -d '\r' <"$log"
[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all checks passed; screenshots in $shots"
