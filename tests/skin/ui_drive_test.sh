#!/usr/bin/env bash
# scripts/ui-drive.sh against a real Wine window in the test run's prefix: start Notepad, wait for it, click
# into it and type, take a picture of it; then Alt+F4 must ask about the unsaved text (so the typing
# arrived), a click on "No" at window coordinates must end it (so clicks land where they are aimed).
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
state=${KORVEL_WINE_STATE:?KORVEL_WINE_STATE is not set}
drive() { "$root/scripts/ui-drive.sh" "$state" "$@"; }
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

pid=$(drive start notepad.exe) || fail "start"
drive wait-window "Notepad$" 20 >/dev/null || fail "no Notepad window"
read -r _ _ w h <<<"$(drive geometry "Notepad$")"
[ "${w:-0}" -gt 200 ] && [ "${h:-0}" -gt 100 ] || fail "geometry '$w x $h'"

drive shot "$work/before.png" "Notepad$" || fail "shot"
drive click "Notepad$" $((w / 2)) $((h / 2)) || fail "click"
drive type "typed by ui-drive 中文" || fail "type"
drive shot "$work/after.png" "Notepad$" || fail "shot"
[ "$(identify -format '%wx%h' "$work/after.png")" = "${w}x${h}" ] || fail "window picture is not ${w}x${h}"
changed=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1)
[ "${changed%% *}" -gt 100 ] 2>/dev/null || fail "typing changed only '$changed' pixels"

drive key alt+F4 || fail "key"
drive wait-window "^Notepad$" 10 >/dev/null || fail "no question about the unsaved text: typing did not arrive"
read -r _ _ qw qh <<<"$(drive geometry "^Notepad$")"
# The question's buttons are Yes, No, Cancel in one row along its bottom: No is in the middle.
drive click "^Notepad$" $((qw / 2)) $((qh - 25)) || fail "click No"
drive wait-gone "Notepad$" 10 || fail "Notepad is still there after the click on No"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "notepad process still running"
pid=
echo "ui-drive: start, wait-window, geometry, click, type, key, shot, wait-gone all work"
