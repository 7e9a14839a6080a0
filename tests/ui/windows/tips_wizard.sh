#!/usr/bin/env bash
# The whole program: the simulated product is installed, "Uninstall.exe" starts from its directory, and
# for each of the four remedies a card click and "解决问题" open that remedy's tip at the main window's
# place; the tip's close button ends the program with the product still installed and the engine never
# started.
source "$(dirname "$0")/tip_lib.sh"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
install_dir='C:\Program Files\Korvelia'
install_unix=$WINEPREFIX/drive_c/Program\ Files/Korvelia
log_text() { cat "$WINEPREFIX"/drive_c/users/*/Temp/korvel_uninst.log 2>/dev/null | iconv -f GBK -t UTF-8 | tr -d '\r'; }
uninstallers() { prefix_processes uninstall.exe | wc -l; }
uninstaller_window() {  # uninstaller_window <width>x<height> : its id, waiting up to 60 s
  local id
  for _ in $(seq 300); do
    for id in $(xdotool search --onlyvisible --class '^uninstall\.exe$' 2>/dev/null); do
      [ "$(xwininfo -id "$id" | awk '/^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w"x"h}')" = "$1" ] &&
        { echo "$id"; return 0; }
    done
    sleep 0.2
  done
  return 1
}
place() { drive geometry "$1" | awk '{print $1, $2}'; }

services_reset
for case in "0 542x300" "1 542x415" "2 542x387" "3 542x509"; do
  read -r remedy size <<<"$case"
  rm -f "$WINEPREFIX"/drive_c/users/*/Temp/korvel_uninst.log
  "$root/scripts/wine-run.sh" "$bin/korvel_setup.exe" "/dir=$install_dir" >/dev/null 2>&1 || fail "install"
  [ -f "$install_unix/qalmex.exe" ] || fail "no product installed"
  drive start "$install_dir\\Uninstall.exe" >/dev/null || fail "start"
  main=$(uninstaller_window 542x468) || fail "no main window"
  main_at=$(place "$main")
  drive click "$main" $((65 + (remedy % 2) * 235 + 99)) $((182 + (remedy / 2) * 110 + 54)) || fail "card click"
  sleep 0.3
  drive click "$main" 468 435 || fail "click 解决问题"
  tip=$(uninstaller_window "$size") || fail "remedy $remedy: no tip of $size"
  [ "$(place "$tip")" = "$main_at" ] || fail "remedy $remedy: tip at $(place "$tip"), main window at $main_at"
    read -r x y <<<"$main_at"
  [ "$remedy" -eq 2 ] && shot main_solve_dyn "$x" "$y" 542 387 >/dev/null
  drive click "$tip" 523 25 || fail "click the tip's close button"
  for _ in $(seq 300); do [ "$(uninstallers)" -eq 0 ] && break; sleep 0.2; done
  [ "$(uninstallers)" -eq 0 ] || fail "remedy $remedy: the uninstaller still runs after the tip was closed"
  [ -f "$install_unix/qalmex.exe" ] || fail "remedy $remedy: the product was removed"
  log_text | grep -q "CMainWnd::OnClose finish" || fail "remedy $remedy: no close in the log"
  log_text | grep -q "start uninstall thread" && fail "remedy $remedy: the engine started"
  echo "ok: remedy $remedy opens its $size tip at $main_at; closing it ends the program, product kept"
done
[ "$(wine reg query 'HKCU\SOFTWARE\Halvard Inc.\newslet_korvel' /v show 2>/dev/null | tr -d '\r' | awk '/show/ {print $3}')" = "0x0" ] ||
  fail "the advertisement remedy did not turn the news pop-ups off"
echo "tips from the main window: each remedy's tip at the main window's place, product kept"
