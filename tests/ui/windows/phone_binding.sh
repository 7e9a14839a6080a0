#!/usr/bin/env bash
# Phone binding in the paid-dynamic-wallpaper tip against the reference services: the SMS request
# carries the number, a second "获取验证码" is impossible during the count-down, a wrong code shows the
# service's message, a good one stores the enciphered login token and shrinks the tip to 300 pixels,
# whose "继续使用" starts the product with " --autologin". With a token already stored, nothing is
# written and the product starts without it.
source "$(dirname "$0")/tip_lib.sh"
services_reset
config=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Roaming 2>/dev/null | head -n 1)/Orbwp/config.set
rm -f "$config"
phone=13912345678
form_x=201 form_y=196  # the form covers the tip's body: tip (200, 150) + (1, 46)

# Login token of config.set, deciphered with the product's key.
token_of() {
  python3 - "$config" "$root/tools/webservice" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
import blowfish
values = {}
for line in open(sys.argv[1], encoding="latin-1").read().splitlines():
    if "=" in line:
        k, v = line.split("=", 1)
        values[k.strip()] = v.strip()
text = blowfish.decrypt_text(values.get("token", ""), b"C4A90E2D-35B8-4E7C-9F06-D1E83B5A27C4")
print((text or b"").rstrip(b"\0").decode(), values.get("token_key", ""))
PY
}

# The count-down as the form shows it to a screen reader: the seconds of its "<n>s后可点" label, empty while
# "获取验证码" shows instead (tests/e2e/msaa_probe.exe).
countdown=
read_countdown() {
  countdown=$("$root/scripts/wine-run.sh" "$bin/msaa_probe.exe" list 534x330 2>/dev/null | tr -d '\r' |
    awk -F'|' '$3 ~ /^[0-9]+s后可点$/ {sub(/s后可点$/, "", $3); print $3; exit}')
}
# wait_countdown <seconds> <what>: until the count-down shows; the failure lists the form's elements.
wait_countdown() {
  local deadline=$((SECONDS + $1)) what=$2 seen
  while :; do
    read_countdown
    [ -n "$countdown" ] && return 0
    if [ "$SECONDS" -ge "$deadline" ]; then
      seen=$("$root/scripts/wine-run.sh" "$bin/msaa_probe.exe" list 534x330 2>&1 | tr -d '\r' | cut -d'|' -f3 | paste -sd, -)
      fail "waited for $what; the form's elements: $seen"
    fi
    sleep 0.2
  done
}

# wait_countdown_moved <seconds> <what> <n>: until the count-down shows less than <n> or has ended.
wait_countdown_moved() {
  local deadline=$((SECONDS + $1)) what=$2 from=$3
  while :; do
    read_countdown
    { [ -z "$countdown" ] || [ "$countdown" -lt "$from" ]; } && return 0
    [ "$SECONDS" -ge "$deadline" ] && fail "waited for $what; the form shows ${countdown}s"
    sleep 0.2
  done
}

bind_phone() {  # bind_phone <code> : types the number, asks for the code, types the code and claims
  drive click "$form" 250 150 || fail "click the phone field"
  drive type "$phone" || fail "type the number"
  drive click "$form" 372 208 || fail "click 获取验证码"
}

start_tip 2
tip=$(wait_window 542x387 +200+150) || fail "tip not at the anchor's place"
form=$(wait_window 534x330 "+$form_x+$form_y") || fail "the form is not over the tip's body"
shot dyn_feedback_binding 200 150 542 387 >/dev/null
bind_phone
wait_requests /live/uninstall/sendSmsCode 1 || fail "no SMS request"
[ "$(request_bodies /live/uninstall/sendSmsCode)" = "phone=$phone" ] || fail "SMS request: $(request_bodies /live/uninstall/sendSmsCode)"
# "获取验证码" stays until the count-down's first tick: the second click waits for the count-down itself
# and follows its reading at once (a loaded machine takes seconds per reading).
wait_countdown 20 "the count-down label in place of 获取验证码 after the SMS request"
first=$countdown
drive click "$form" 372 208 || fail "second click on 获取验证码"
# The count-down still runs at no more than before: it neither ran out (it would start again from 59 after
# a second request) nor was the click too late.
wait_countdown 20 "the count-down still running after the second click"
clicked=$countdown
[ "$clicked" -le "$first" ] || fail "the count-down went from ${first}s to ${clicked}s: it ran out before the second click"
counting=$(shot phone_input_countdown 200 150 542 387)
# A tick later on the form's own clock (or its end): a second request would have been sent by now.
wait_countdown_moved 20 "the count-down to pass ${clicked}s after the second click" "$clicked"
[ "$(request_count /live/uninstall/sendSmsCode)" -eq 1 ] || fail "a second SMS request during the count-down"

# A wrong code: the service's message in red under the fields, nothing stored, the page stays.
drive click "$form" 200 210 || fail "click the code field"
drive type "111111" || fail "type the code"
drive click "$form" 271 290 || fail "click 领取壁纸豆"
wait_requests /live/uninstall/getBdouByUninstall 1 || fail "no claim request"
refused=$(shot phone_input_error 200 150 542 387)
red=$(colour_pixels "$refused" 131 286 300 20 '#FF0000')
[ "${red:-0}" -gt 20 ] || fail "no red message after a refused claim ($red red pixels)"
[ -e "$config" ] && grep -q '^token=.' "$config" && fail "a refused claim stored a token"
[ -n "$(window_of 542x387 +200+150)" ] || fail "the tip changed after a refused claim"

# The right code: token stored, tip shrinks to 300 pixels, the form goes away.
drive click "$form" 200 210 || fail "click the code field"
drive key BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace || fail "clear the code"
drive type "246810" || fail "type the code"
drive click "$form" 271 290 || fail "click 领取壁纸豆"
wait_requests /live/uninstall/getBdouByUninstall 2 || fail "no second claim request"
[ "$(request_bodies /live/uninstall/getBdouByUninstall | tail -n 1)" = "phone=$phone&code=246810" ] || fail "claim body"
tip=$(wait_window 542x300 +200+150) || fail "the tip did not shrink to 542x300 at its place"
wait_no_window 534x330 || fail "the form is still shown after binding"
[ "$(token_of)" = "oid-$phone key-$phone" ] || fail "stored token: '$(token_of)'"
shot dyn_feedback_bound 200 150 542 300 >/dev/null
drive click "$tip" 272 246 || fail "click 继续使用"
wait_record "step 2 0" || fail "no (2, 0) report"
wait_harness_end
for _ in $(seq 50); do [ -s "$work/product.txt" ] && break; sleep 0.1; done
[ "$(tr -d '\r' < "$work/product.txt")" = "qalmex.exe|--autologin" ] || fail "product start: '$(cat "$work/product.txt")'"

# A machine that already has a token: the claim succeeds, nothing is written, no automatic login. On
# the way, the tip is dragged.
before=$(md5sum < "$config")
rm -f "$work/product.txt"
start_tip 2
wait_window 542x387 +200+150 >/dev/null || fail "tip (second run)"
form=$(wait_window 534x330 "+$form_x+$form_y") || fail "form (second run)"
# Dragged by its title band, the tip takes the form along, one pixel in and 46 below its top edge.
xdotool mousemove 300 170 mousedown 1 mousemove 320 185 mousemove 340 200 mousemove 350 210 mouseup 1
wait_window 542x387 +250+190 >/dev/null || fail "the tip was not dragged to (250, 190)"
wait_window 534x330 +251+236 >/dev/null || fail "the form did not follow the dragged tip"
xdotool mousemove 350 210 mousedown 1 mousemove 330 195 mousemove 310 180 mousemove 300 170 mouseup 1
form=$(wait_window 534x330 "+$form_x+$form_y") || fail "the form did not follow the tip back"
bind_phone
wait_requests /live/uninstall/sendSmsCode 2 || fail "no SMS request (second run)"
drive click "$form" 200 210 || fail "click the code field"
drive type "246810" || fail "type the code"
drive click "$form" 271 290 || fail "click 领取壁纸豆"
tip=$(wait_window 542x300 +200+150) || fail "the tip did not shrink (second run)"
[ "$(md5sum < "$config")" = "$before" ] || fail "config.set changed although it held a token"
drive click "$tip" 272 246 || fail "click 继续使用"
wait_harness_end
for _ in $(seq 50); do [ -s "$work/product.txt" ] && break; sleep 0.1; done
[ "$(tr -d '\r' < "$work/product.txt")" = "qalmex.exe|" ] || fail "product start (second run): '$(cat "$work/product.txt")'"
echo "phone binding: SMS request, count-down, refused and accepted claims, token, shrink and product start"
