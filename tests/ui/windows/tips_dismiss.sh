#!/usr/bin/env bash
# Each remedy's tip opens at its anchor's place (200, 150) with its size, and dismissing it reports
# (2, 0), which ends the run; "继续使用"/"登录找回" start the product, the lost-beans tip opens the
# account centre and shows its second page, which can be closed and opened again.
source "$(dirname "$0")/tip_lib.sh"
services_reset

# Advertisements: "继续使用" ends the run; the close button does the same.
start_tip 0
tip=$(wait_window 542x300 +200+150) || fail "advertisement tip not at the anchor's place"
shot adv_feedback 200 150 542 300 >/dev/null
drive click "$tip" 272 256 || fail "click 继续使用"
wait_record "step 2 0" || fail "advertisement tip: no (2, 0) report"
wait_harness_end
start_tip 0
tip=$(wait_window 542x300 +200+150) || fail "advertisement tip (second run)"
drive click "$tip" 523 25 || fail "click close"
wait_record "step 2 0" || fail "close button: no (2, 0) report"
wait_harness_end
[ -e "$work/product.txt" ] && fail "the advertisement tip started the product"

# Lost wallpaper beans: the account centre opens through the shell, page two can be closed and opened
# again, "登录找回" starts the product without parameters.
browser=$work/browser.sh
printf '#!/bin/sh\necho "$@" >> %s/browser.txt\n' "$work" > "$browser"
chmod +x "$browser"
wine reg add 'HKCU\Software\Wine\WineBrowser' /v Browsers /d "$browser" /f >/dev/null 2>&1
start_tip 1
tip=$(wait_window 542x415 +200+150) || fail "lost-beans tip not at the anchor's place"
page_one=$(shot lost_feedback 200 150 542 415)
drive click "$tip" 272 357 || fail "click 绑定手机号"
for _ in $(seq 100); do [ -s "$work/browser.txt" ] && break; sleep 0.1; done
grep -q '^https://account.korvelia.com/$' "$work/browser.txt" || fail "account centre not opened: $(cat "$work/browser.txt" 2>/dev/null)"
page_two=$(shot lost_feedback_bound 200 150 542 415)
changed=$(compare -metric AE "$page_one" "$page_two" null: 2>&1)
[ "${changed%% *}" -gt 10000 ] 2>/dev/null || fail "page two did not appear ($changed pixels changed)"
drive click "$tip" 441 91 || fail "click the close mark of page two"
closed=$(shot tmp_lost_closed 200 150 542 415)
changed=$(compare -metric AE "$page_one" "$closed" null: 2>&1)
[ "${changed%% *}" -lt 2000 ] 2>/dev/null || fail "page two did not close ($changed pixels differ from page one)"
drive click "$tip" 205 167 || fail "click the link over the artwork"  # label 206 at (170, 80) of page one
for _ in $(seq 100); do [ "$(wc -l < "$work/browser.txt")" -ge 2 ] && break; sleep 0.1; done
[ "$(wc -l < "$work/browser.txt")" -eq 2 ] || fail "the link did not open the account centre again"
drive click "$tip" 272 285 || fail "click 登录找回"
wait_record "step 2 0" || fail "lost-beans tip: no (2, 0) report"
wait_harness_end
for _ in $(seq 50); do [ -s "$work/product.txt" ] && break; sleep 0.1; done
[ "$(cat "$work/product.txt" | tr -d '\r')" = "qalmex.exe|" ] || fail "product start: '$(cat "$work/product.txt" 2>/dev/null)'"
rm -f "$work/product.txt"

# Paid dynamic wallpapers and membership: the close button ends the run before anything is bound or sent.
for case in "2 542x387" "3 542x509"; do
  read -r remedy size <<<"$case"
  start_tip "$remedy"
  tip=$(wait_window "$size" +200+150) || fail "tip $remedy not at the anchor's place"
  wait_window "534x${size#*x}" >/dev/null 2>&1 || true
  drive click "$tip" 523 25 || fail "click close"
  wait_record "step 2 0" || fail "tip $remedy: no (2, 0) report"
  wait_harness_end
done
[ -e "$work/product.txt" ] && fail "a closed tip started the product"
[ "$(request_count /live/uninstall/sendSmsCode)" -eq 0 ] || fail "a closed tip sent an SMS request"
echo "tips: each opens at the anchor's place and its dismissal reports (2, 0)"
