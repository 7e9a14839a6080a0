#!/usr/bin/env bash
# Phone binding with the keyboard alone, against the reference services: Tab goes from the tip's
# buttons into its form, the fields take the number and the code, Space asks for the code, Enter
# claims the beans; the bound tip's "继续使用" is its default button (Enter). No click: the pointer only
# rests on the tip's title band (without a window manager X gives the keys to the window under it).
source "$(dirname "$0")/tip_lib.sh"
services_reset
config=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Roaming 2>/dev/null | head -n 1)/Orbwp/config.set
rm -f "$config"
phone=13912345678
form_x=201 form_y=196  # the form covers the tip's body: tip (200, 150) + (1, 46)
press() { drive key "$@" >/dev/null || fail "keys $*"; sleep 0.4; }
# Blue focus-mark pixels in the two columns left of a form control whose left edge is at form x <x>,
# over the control's height (form y <y>, <height>).
mark_pixels() { colour_pixels "$1" $((form_x + $2 - 3)) $((form_y + $3)) 2 "$4" '#1F7FE8'; }

start_tip 2
wait_window 542x387 +200+150 >/dev/null || fail "tip not at the anchor's place"
wait_window 534x330 "+$form_x+$form_y" >/dev/null || fail "the form is not over the tip's body"
xdotool mousemove 250 165
plain=$(shot tmp_phone_plain 0 0 1024 768)
[ "$(mark_pixels "$plain" 130 130 40)" -lt 10 ] || fail "a focus mark before any key"

# Tab through the tip's minimise and close buttons (when the tip has the keys; the form may have them
# first) into the form's phone field, which shows its edit box.
for tabs in 1 2 3 4; do
  press Tab
  [ "$(mark_pixels "$(shot tmp_phone_screen 0 0 1024 768)" 130 130 40)" -gt 40 ] && break
  [ "$tabs" -lt 4 ] || fail "Tab does not reach the phone field"
done
drive type "$phone" || fail "type the number"
shot keyboard_phone_focus 200 150 542 387 >/dev/null
# On to the code field, then "获取验证码" (Space); the count-down that replaces the button hands the focus
# back to the code field, where the code is typed.
press Tab Tab space
sleep 1.5  # the count-down's first tick hides "获取验证码"
wait_requests /live/uninstall/sendSmsCode 1 || fail "no SMS request after Space on 获取验证码"
[ "$(request_bodies /live/uninstall/sendSmsCode)" = "phone=$phone" ] || fail "SMS request: $(request_bodies /live/uninstall/sendSmsCode)"
drive type "246810" || fail "type the code"
# "获取验证码" is hidden during the count-down: Tab goes on to "领取壁纸豆", Enter claims.
press Tab Return
wait_requests /live/uninstall/getBdouByUninstall 1 || fail "no claim request after Enter"
[ "$(request_bodies /live/uninstall/getBdouByUninstall | tail -n 1)" = "phone=$phone&code=246810" ] ||
  fail "claim body: $(request_bodies /live/uninstall/getBdouByUninstall)"
wait_window 542x300 +200+150 >/dev/null || fail "the tip did not shrink to 542x300 at its place"
wait_no_window 534x330 || fail "the form is still shown after binding"
# The bound tip: Enter presses its blue "继续使用", which starts the product with automatic login.
press Return
wait_record "step 2 0" || fail "Enter did not press 继续使用"
wait_harness_end
for _ in $(seq 50); do [ -s "$work/product.txt" ] && break; sleep 0.1; done
[ "$(tr -d '\r' < "$work/product.txt")" = "qalmex.exe|--autologin" ] || fail "product start: '$(cat "$work/product.txt")'"
echo "phone binding by keyboard: Tab into the form, number and code typed, Space and Enter, 继续使用 by Enter"
