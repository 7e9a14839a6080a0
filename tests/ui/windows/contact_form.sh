#!/usr/bin/env bash
# The contact form of the membership tip against the reference services: nothing entered and a number
# that is not a mobile number show their red hints and send nothing; a WeChat id alone is sent at
# once; the service's refusal (errno 1) shows its message in red and no thanks page; an accepted
# submission shrinks the tip to its thanks page, whose "好的" ends the run.
source "$(dirname "$0")/tip_lib.sh"
services_reset
path=/live/uninstall/addFeedback
form_x=201 form_y=196

start_tip 3
tip=$(wait_window 542x509 +200+150) || fail "membership tip not at the anchor's place"
form=$(wait_window 534x460 "+$form_x+$form_y") || fail "the contact form is not over the tip's body"
shot question_feedback 200 150 542 509 >/dev/null
red_hint() {  # red pixels of the message line under the fields, in a picture of the tip
  colour_pixels "$1" 131 416 300 20 '#FF0000'
}

drive click "$form" 278 420 || fail "click 提交"
empty=$(shot tmp_contact_empty 200 150 542 509)
[ "$(red_hint "$empty")" -gt 20 ] || fail "no red hint with nothing entered"

drive click "$form" 250 175 || fail "click the phone field"
drive type "12345678901" || fail "type the number"
drive click "$form" 278 420 || fail "click 提交"
bad=$(shot question_input_bad_phone 200 150 542 509)
[ "$(red_hint "$bad")" -gt 20 ] || fail "no red hint for a number starting with 12"
changed=$(region_diff "$empty" "$bad" 131 416 300 20)
[ "${changed%% *}" -gt 20 ] 2>/dev/null || fail "the hint did not change to the phone hint ($changed)"
sleep 1
[ "$(request_count $path)" -eq 0 ] || fail "a bad number was sent"

# Only a WeChat id, and the service refuses.
drive click "$form" 250 175 || fail "click the phone field"
drive key End $(printf 'BackSpace %.0s' $(seq 11)) || fail "clear the number"
services_answer $path '"mode": "json", "body": {"errno": 1, "msg": "服务繁忙，请稍后再试"}'
drive click "$form" 250 230 || fail "click the WeChat field"
drive type "wx_korvel_7" || fail "type the WeChat id"
drive click "$form" 278 420 || fail "click 提交"
wait_requests $path 1 || fail "the WeChat id was not sent"
[ "$(request_bodies $path)" = "phone=&weixin=wx_korvel_7&qq=&email=" ] || fail "body: $(request_bodies $path)"
refused=$(shot question_input_server_error 200 150 542 509)
[ "$(red_hint "$refused")" -gt 20 ] || fail "the service's message is not shown in red"
changed=$(region_diff "$bad" "$refused" 131 416 300 20)
[ "${changed%% *}" -gt 20 ] 2>/dev/null || fail "the message line still shows the phone hint ($changed)"
[ -n "$(window_of 542x509 +200+150)" ] || fail "the tip left its form page after a refusal"
[ -n "$(window_of 534x460)" ] || fail "the form went away after a refusal"

# Accepted: the thanks page.
services_answer $path '"mode": "default"'
drive click "$form" 278 420 || fail "click 提交 again"
wait_requests $path 2 || fail "the second submission was not sent"
tip=$(wait_window 542x300 +200+150) || fail "no thanks page of 542x300 at the tip's place"
wait_no_window 534x460 || fail "the form is still shown on the thanks page"
shot question_feedback_thanks 200 150 542 300 >/dev/null
drive click "$tip" 272 246 || fail "click 好的"
wait_record "step 2 0" || fail "no (2, 0) report"
wait_harness_end
echo "contact form: hints, bad number not sent, WeChat alone sent, refusal in red, thanks page"
