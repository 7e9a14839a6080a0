#!/usr/bin/env bash
# The skinned message box pressed with real X input: each button answers its result, the close cross
# and Alt+F4 answer 8, a suppressed box answers -1 without a window, and the box is dragged by its title.
#   message_box_test.sh <message_box_probe.exe>
set -uo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
probe=${1:?probe}
state=${KORVEL_WINE_STATE:?KORVEL_WINE_STATE is not set}
drive() { "$root/scripts/ui-drive.sh" "$state" "$@"; }
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
box=class:message_box_probe.exe
answer_file="Z:${work//\//\\}\\answer.txt"

# Shows a box of `type`, lets `action` act on it, and checks the answer.
#   case <type> <expected answer> <action> [args]
case_() {
  local type=$1 expected=$2 action=$3
  shift 3
  rm -f "$work/answer.txt"
  pid=$(drive start "$probe" "$type" "$answer_file" "测试消息") || fail "start"
  drive wait-window "$box" 20 >/dev/null || fail "type $type: no box"
  read -r _ _ w h <<<"$(drive geometry "$box")"
  [ "$w $h" = "542 255" ] || fail "type $type: box is $w x $h"
  drive move "$box" 10 200 >/dev/null
  "$action" "$@"
  for _ in $(seq 50); do [ -s "$work/answer.txt" ] && break; sleep 0.1; done
  got=$(tr -d '\r\n' < "$work/answer.txt" 2>/dev/null)
  [ "$got" = "$expected" ] || fail "type $type, $action $*: answered '$got', expected $expected"
  drive wait-gone "$box" 10 || fail "type $type: box still shown"
  pid=
  echo "type $type, $action $*: $got"
}
click() { drive click "$box" "$1" "$2" || fail "click"; }
alt_f4() {  # keys go to the focused window: a click on the title band gives the box the focus first
  drive click "$box" 300 25 || fail "click"
  drive key alt+F4 || fail "key"
}
only_cross() {  # an unsupported type has no buttons: their places do nothing, the cross answers
  drive click "$box" 469 215; drive click "$box" 343 215; sleep 0.5
  drive geometry "$box" >/dev/null || fail "a click where no button is ended the box"
  click 513 25
}
drag_then_ok() {  # dragging by the title moves the box; pressing a button does not
  read -r x0 y0 _ <<<"$(drive geometry "$box")"
  # Window coordinates follow the window: the release is where the pointer stays, at the moved title.
  drive down "$box" 200 25; drive move "$box" 260 65; sleep 0.3; drive up "$box" 200 25
  sleep 0.3
  read -r x1 y1 _ <<<"$(drive geometry "$box")"
  [ $((x1 - x0)) -eq 60 ] && [ $((y1 - y0)) -eq 40 ] || fail "drag moved the box from $x0,$y0 to $x1,$y1"
  click 469 215
}

# Buttons sit at the bottom right: primary (right) at 469,215, secondary (left) at 343,215; cross at 513,25.
case_ 1 2 click 469 215      # OK/Cancel: the blue "取消"
case_ 1 1 click 343 215      # OK/Cancel: the grey "确定"
case_ 1 8 click 513 25       # the close cross
case_ 0 1 click 469 215      # OK
case_ 4 6 click 469 215      # Yes/No: "是"
case_ 4 7 click 343 215      # "否"
case_ 4 8 alt_f4             # WM_CLOSE
case_ 2 8 only_cross         # a type without buttons
case_ 0 1 drag_then_ok

rm -f "$work/answer.txt"
pid=$(drive start "$probe" 1 "$answer_file" /S "测试消息") || fail "start"
for _ in $(seq 100); do [ -s "$work/answer.txt" ] && break; sleep 0.1; done
[ "$(tr -d '\r\n' < "$work/answer.txt")" = "-1" ] || fail "suppressed box answered '$(cat "$work/answer.txt")'"
[ -z "$(drive windows | grep message_box_probe | grep -v ' 1x1+')" ] || fail "a suppressed box showed a window"
pid=
echo "suppressed: -1, no window"
