#!/usr/bin/env bash
# The interactive uninstall driven as a user drives it, with real X input (scripts/ui-drive.sh), in a
# prefix made by scripts/wine-prefix.sh. Each run installs the simulated product with its installer,
# starts "Uninstall.exe" from the installation directory and follows the wizard through the relaunched
# copy; every window is checked (size, place, what a click does) and, with --shots, photographed.
#
#   wizard-run.sh <state dir> <bin dir> [--shots DIR] [--services HOST:PORT] [runs...]
#
# <bin dir> holds korvel_setup.exe (with the Uninstall.exe and 7z.dll it installs) and, when built with
# the tests, post_message.exe.
# --services: the reference web services (tools/webservice) of the build, for the runs that set answers.
# Runs (all by default, "two-remedies" and "survey" only with --services):
#   cancel        four remedies, a card click, the close cross: the product stays
#   solve         "解决问题" with the advertisement remedy: its registry values, the product stays
#   two-remedies  two remedies from the web service: the short window, cards at 189
#   keep          the whole wizard with "保留收藏" ticked: the product goes, the user data stays; a second
#                 start meanwhile raises the leaving-reason window
#   remove        the whole wizard with "保留收藏" unticked: the user data goes too
#   survey        the completion page with a questionnaire address from the web service
#   boxes         the start-up message boxes (damaged program, damaged 7z.dll), and none with /S
# Only when named:
#   hostile-survey  questionnaire addresses that are not web addresses (a local program, a file: URL):
#                 the thank-you page instead of the invitation, and a log line
#   still-pointer the main window opens under a pointer that does not move; its clicks count, and
#                 "取消卸载" in the leaving-reason window keeps the product
#   events        (with --services) each user action and the statistics events it reports, the answer
#                 upload, the uninstall date, and "好呀好呀" opening the questionnaire
#   keyboard      the whole wizard with keys only (Tab, arrows, Space, Enter, Esc): focus marks, a card
#                 chosen with arrows, reasons ticked, the product gone
#   screen-reader the wizard read and driven through MSAA from another process
#                 (msaa_probe.exe in <bin dir>): every window's elements, each button pressed by its name
#   hostile-messages  another program (message_storm.exe in <bin dir>) posts and sends every private
#                 message number with hostile parameters to each window of the uninstaller, at the main
#                 window and at the leaving-reason window: the same window stays, nothing is removed,
#                 and the user's close ends the program with the product kept
#   dpi144        the whole wizard on a 144-DPI screen (LogPixels of the prefix's user, put back after):
#                 every window 1.5 times its size, controls at 1.5 times their places, pictures rendered
#                 for the scale (compared with the SVG rendered at 1.5), texts 1.5 times as tall
# Prints one line per check; exits non-zero at the first failure.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/prefix-processes.sh"
state=${1:?state dir}
bin=${2:?bin dir}
shift 2
shots= services=
runs=()
while [ $# -gt 0 ]; do
  case "$1" in
    --shots) shots=$2; shift 2 ;;
    --services) services=$2; shift 2 ;;
    *) runs+=("$1"); shift ;;
  esac
done
if [ ${#runs[@]} -eq 0 ]; then
  runs=(cancel solve keep remove boxes)
  [ -n "$services" ] && runs=(cancel solve two-remedies keep remove survey boxes)
fi
[ -n "$shots" ] && mkdir -p "$shots"

state=$(cd "$state" && pwd)
export KORVEL_WINE_STATE=$state WINEPREFIX=$state/prefix WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d" DISPLAY
DISPLAY=$(cat "$state/display")
install_dir='C:\Program Files\Korvelia'
install_unix=$WINEPREFIX/drive_c/Program\ Files/Korvelia
win=
held=0
work=$(mktemp -d)

drive() { "$root/scripts/ui-drive.sh" "$state" "$@"; }
# A failure says what the uninstaller logged last, so that a run that failed once on a loaded machine can
# still be read afterwards.
fail() {
  echo "FAIL: $*" >&2
  log_text | tail -n 15 | sed 's/^/  log: /' >&2 || true
  [ -n "$shots" ] && import -window root "$shots/failure.png"
  exit 1
}
ok() { echo "ok: $*"; }
log_file() { ls "$WINEPREFIX"/drive_c/users/*/Temp/korvel_uninst.log 2>/dev/null | head -n 1; }
log_text() { local f; f=$(log_file); [ -n "$f" ] && iconv -f GBK -t UTF-8 "$f" 2>/dev/null | tr -d '\r'; }
# Whether the log has a line with the text (read whole first: grep -q ending early fails a pipe).
log_has() { grep -qF -- "$1" <<<"$(log_text)"; }
user_data() { ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Orbwp 2>/dev/null | head -n 1; }
# Process ids of the uninstallers running in this prefix (other prefixes on the machine are not ours).
uninstaller_pids() { prefix_processes uninstall.exe | cut -d' ' -f1; }
uninstallers() { prefix_processes uninstall.exe | wc -l; }
# A run that failed half-way must not leave an uninstaller (and its instance guard) to the next test.
cleanup() {
  local pid
  for pid in $(uninstaller_pids); do kill "$pid" 2>/dev/null; done
  [ "$held" -eq 1 ] && { forget_hold; release_once; }
  restore_dpi
  rm -rf "$work"
}
# The screen DPI of the prefix's user, as it was before a run changed it ("" when it was not set).
saved_dpi=unset
set_dpi() {
  [ "$saved_dpi" = unset ] &&
    saved_dpi=$(wine reg query 'HKCU\Control Panel\Desktop' /v LogPixels 2>/dev/null | tr -d '\r' | awk '/LogPixels/ {print $3}')
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}
restore_dpi() {
  [ "$saved_dpi" = unset ] && return 0
  if [ -n "$saved_dpi" ]; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$((saved_dpi))" /f >/dev/null 2>&1
  else
    wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1
  fi
  saved_dpi=unset
}
trap cleanup EXIT

service() {  # POST a control request to the reference services
  python3 - "$services" "$1" "$2" <<'EOF'
import sys, urllib.request
req = urllib.request.Request("http://%s/__control/%s" % (sys.argv[1], sys.argv[2]), data=sys.argv[3].encode(),
                             headers={"Content-Type": "application/json"})
urllib.request.urlopen(req, timeout=10).read()
EOF
}
service_requests() {  # the recorded requests of a path, as JSON
  python3 -c 'import sys, urllib.request; print(urllib.request.urlopen("http://%s/__control/requests?path=%s" % (sys.argv[1], sys.argv[2]), timeout=10).read().decode())' "$services" "$1"
}

# "R G B" of a pixel of a picture.
rgb() { convert "$1" -format '%[fx:int(255*p{'"$2,$3"'}.r)] %[fx:int(255*p{'"$2,$3"'}.g)] %[fx:int(255*p{'"$2,$3"'}.b)]' info:; }
is_blue() { local r g b; read -r r g b <<<"$(rgb "$@")"; [ "$b" -gt 180 ] && [ "$r" -lt 120 ]; }
# A settled picture of a window, and one taken at once (of a window that is changing).
# Pixels of the progress bar's row (y 174, x 26-514) that show the blue bar.
bar_width() {
  convert "$1" -crop 489x1+26+174 +repage -depth 8 txt:- |
    awk -F'[(),]' 'NR > 1 { r = $3 + 0; b = $5 + 0; if (b > 180 && r < 120) n++ } END { print n + 0 }'
}
grab() { drive shot "$2" "$1" >/dev/null || fail "no picture of window $1"; }
grab_now() { import -window root -crop "$(drive geometry "$1" | awk '{print $3"x"$4"+"$1"+"$2}')" +repage "$2"; }
shot() { [ -n "$shots" ] && drive shot "$shots/$1" "$2" >/dev/null; return 0; }

install_product() {  # [channel]
  rm -f "$(log_file)"
  local out rc=0
  out=$("$root/scripts/wine-run.sh" "$bin/korvel_setup.exe" "/dir=$install_dir" ${1:+"/channel=$1"} 2>&1) || rc=$?
  # The installer always says what it did; a run that ended without a word never got to run it (seen once
  # on a loaded machine): say so and try once more.
  if [ "$rc" -ne 0 ] && [ -z "$out" ]; then
    echo "note: the installer ended with exit code $rc and no output; once more"
    rc=0
    out=$("$root/scripts/wine-run.sh" "$bin/korvel_setup.exe" "/dir=$install_dir" ${1:+"/channel=$1"} 2>&1) || rc=$?
  fi
  [ "$rc" -eq 0 ] || fail "install (exit code $rc): $out"
  [ -f "$install_unix/qalmex.exe" ] || fail "install left no qalmex.exe"
}

# Starts the uninstaller from the installation directory; waits for the relaunched copy's main window.
start_wizard() {
  drive start "$install_dir\\Uninstall.exe" >/dev/null || fail "start"
}

wait_no_uninstaller() {
  for _ in $(seq 300); do [ "$(uninstallers)" -eq 0 ] && return 0; sleep 0.2; done
  fail "an uninstaller still runs"
}

# The id of the uninstaller's mapped window of size <W> x <H>, waiting up to <seconds> (default 10).
window_sized() {
  local want="$1x$2" id
  for _ in $(seq $((${3:-10} * 5))); do
    for id in $(xdotool search --onlyvisible --class '^uninstall\.exe$' 2>/dev/null); do
      [ "$(xwininfo -id "$id" 2>/dev/null | awk '/^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print w"x"h}')" = "$want" ] &&
        { echo "$id"; return 0; }
    done
    sleep 0.2
  done
  return 1
}
# Sets $win to the uninstaller's window of size <W> x <H> (failing with <what>), waiting up to <seconds>.
use_window() {
  win=$(window_sized "$1" "$2" "${4:-10}") || fail "no $3 of $1 x $2: $(xdotool search --onlyvisible --class '^uninstall\.exe$' | while read -r i; do xwininfo -id "$i" | awk '/^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {printf "%sx%s ", w, h}'; done)"
}
place() { drive geometry "$win" | awk '{print $1, $2}'; }

# The uninstaller's mapped windows as "id WxH", for failure messages.
windows_seen() {
  local id
  for id in $(xdotool search --onlyvisible --class '^uninstall\.exe$' 2>/dev/null); do
    xwininfo -id "$id" 2>/dev/null | awk -v id="$id" '/^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {printf "%s %sx%s; ", id, w, h}'
  done
}
# Waits up to <seconds> until <command...> succeeds; otherwise fails saying what was expected and what the
# screen showed (fail adds the log's last lines).
wait_until() {
  local seconds=$1 what=$2
  local deadline=$((SECONDS + seconds))
  shift 2
  until "$@"; do
    [ "$SECONDS" -ge "$deadline" ] && fail "waited $seconds s for $what; uninstaller windows: $(windows_seen)"
    sleep 0.2
  done
}

# A road that must act while the removal still runs holds the engine in the product's own uninstall call
# (vorizar.exe /uninstall, which the engine waits for with its own bound): the product waits for the event
# named here until the road sets it (release_once). Only these roads opt in; the product never waits otherwise.
hold_event='Local\korvel_wizard_hold'
hold_engine() {
  wine reg add 'HKCU\Software\KorvelTests' /v UninstallHold /t REG_SZ /d "$hold_event" /f >/dev/null 2>&1 ||
    fail "could not ask the product to hold its uninstall call"
}
engine_held() { log_has 'vorizar.exe] cmd=[ /uninstall /product=korvel]'; }
engine_released() { log_has 'vorizar.exe], cmd=[ /uninstall /product=korvel], sync[1]'; }
forget_hold() { wine reg delete 'HKCU\Software\KorvelTests' /v UninstallHold /f >/dev/null 2>&1; }
# Exit code 0 only when a held call was waiting for the event (tools/helpers/helper_program.cpp).
release_once() { "$root/scripts/wine-run.sh" "$bin/korvel_helper.exe" "/release=$hold_event" >/dev/null 2>&1; }

# A 96-DPI length at 144 DPI, rounded as the toolkit rounds (halves up).
s() { echo $(( ($1 * 3 + 1) / 2 )); }
# Checks that exactly card <checked> (0-based) of <count> cards at <top> is ticked in picture <png>
# (at 144 DPI when <dpi> is 144: the card and the tick's place in it each scaled).
cards_ticked() {
  local png=$1 count=$2 top=$3 checked=$4 dpi=${5:-96} i x y
  for ((i = 0; i < count; i++)); do
    x=$((65 + (i % 2) * 235 + 190)) y=$((top + (i / 2) * 110 + 6))
    [ "$dpi" -eq 144 ] && x=$(( $(s $((65 + (i % 2) * 235))) + $(s 190) )) y=$(( $(s $((top + (i / 2) * 110))) + $(s 6) ))
    if [ "$i" -eq "$checked" ]; then is_blue "$png" $x $y || fail "card $i is not ticked"
    else is_blue "$png" $x $y && fail "card $i is ticked as well as card $checked"; fi
  done
  return 0
}

run_cancel() {
  install_product
  start_wizard
  use_window 542 468 "four-remedy main window" 60
  grab "$win" "$work/main.png"
  cards_ticked "$work/main.png" 4 182 0
  ok "four remedies: 542 x 468, cards at 182 and 292, the first ticked"
  shot main-window.png "$win"
  drive click "$win" $((300 + 99)) $((292 + 54))
  sleep 0.5
  grab "$win" "$work/main2.png"
  cards_ticked "$work/main2.png" 4 182 3
  ok "a click on the fourth card ticks only it"
  drive click "$win" $((300 + 99)) $((292 + 54))  # clicking it again keeps it ticked
  sleep 0.5
  grab "$win" "$work/main3.png"
  cards_ticked "$work/main3.png" 4 182 3
  shot main-window-card.png "$win"
  drive click "$win" 523 25
  wait_no_uninstaller
  [ -f "$install_unix/qalmex.exe" ] || fail "the close cross removed the product"
  log_has "CMainWnd::OnClose finish" || fail "no close in the log"
  log_has "start uninstall thread" && fail "the close cross started the engine"
  ok "the close cross ends the program with the product kept"
}

run_two_remedies() {
  service answer '{"path": "/live/intf/getUninstallOptions", "mode": "json", "body": {"errno": 0, "msg": "ok", "data": "1,3"}}'
  install_product
  start_wizard
  use_window 542 380 "two-remedy main window" 60
  grab "$win" "$work/short.png"
  cards_ticked "$work/short.png" 2 189 0
  drive click "$win" $((300 + 99)) $((189 + 54))
  sleep 0.5
  grab "$win" "$work/short2.png"
  cards_ticked "$work/short2.png" 2 189 1
  shot main-window-two-remedies.png "$win"
  ok "two remedies: 542 x 380, cards at 189, a click ticks only the clicked one"
  drive click "$win" 523 25
  wait_no_uninstaller
  service reset '{}'
  [ -f "$install_unix/qalmex.exe" ] || fail "the close cross removed the product"
}

# A user who clicks where the pointer already rests when the main window opens: the pointer waits where
# a button will be before the program starts, and the click comes without any motion. Every such click
# must count, whichever button; "取消卸载" in the leaving-reason window then ends the program with the
# product kept.
run_still_pointer() {
  install_product
  # Where the main window opens: from a first start, closed with its cross.
  start_wizard
  use_window 542 468 "main window" 60
  local main_x main_y button x y round=0
  read -r main_x main_y <<<"$(place)"
  drive click "$win" 523 25
  wait_no_uninstaller
  for button in continue solve continue solve continue solve; do
    round=$((round + 1))
    if [ "$button" = continue ]; then x=368 y=435; else x=468 y=435; fi
    xdotool mousemove --sync $((main_x + x)) $((main_y + y))
    start_wizard
    use_window 542 468 "main window (round $round)" 60
    [ "$(place)" = "$main_x $main_y" ] || fail "the main window opened at $(place), not at $main_x $main_y"
    xdotool click 1
    if [ "$button" = continue ]; then
      use_window 542 378 "leaving-reason window after a click without motion on 继续卸载 (round $round)"
      drive click "$win" 340 323  # "取消卸载"
    else
      use_window 542 300 "advertisement tip after a click without motion on 解决问题 (round $round)"
      drive click "$win" 523 25
    fi
    wait_no_uninstaller
    [ -f "$install_unix/qalmex.exe" ] || fail "round $round removed the product"
    log_has "start uninstall thread" && fail "round $round started the engine"
  done
  ok "six clicks without motion where the main window opened under the pointer, each counted"
  ok "取消卸载 in the leaving-reason window ends the program with the product kept"
}

# Runs message_storm.exe against the running uninstaller; it ends once the wizard handled it all.
storm() {
  local out rc=0
  out=$("$root/scripts/wine-run.sh" "$bin/message_storm.exe" Uninstall.exe OrbWallPaperSetupMainWnd \
    KorvelUIThreadCallWnd 2>&1) || rc=$?
  sed 's/^/  storm: /' <<<"$out" | tr -d '\r'
  [ "$rc" -eq 0 ] || fail "the wizard did not come through the message storm ($1, exit code $rc)"
}
# The wizard after a storm: still one uninstaller, the window <id> of <W> x <H> still the one shown,
# nothing started.
unmoved() {
  [ "$(uninstallers)" -eq 1 ] || fail "$4: $(uninstallers) uninstallers run"
  [ "$(window_sized "$2" "$3" 10)" = "$1" ] || fail "$4: the window of $2 x $3 is gone or another"
  log_has "start uninstall thread" && fail "$4: the storm started the engine"
  [ -f "$install_unix/qalmex.exe" ] || fail "$4: the storm removed the product"
  return 0
}

run_hostile_messages() {
  install_product
  start_wizard
  use_window 542 468 "main window" 60
  storm "main window"
  unmoved "$win" 542 468 "main window"
  ok "every private message, posted and sent with hostile parameters to each window: the main window stays"
  drive click "$win" 368 435  # "继续卸载"
  use_window 542 378 "leaving-reason window"
  storm "leaving-reason window"
  unmoved "$win" 542 378 "leaving-reason window"
  ok "the same at the leaving-reason window: it stays and no removal starts"
  drive click "$win" 340 323  # "取消卸载"
  wait_no_uninstaller
  log_has "CMainWnd::OnClose finish" || fail "no close in the log"
  log_has "start uninstall thread" && fail "the engine started"
  [ -f "$install_unix/qalmex.exe" ] || fail "the product is gone"
  ok "取消卸载 after the storms ends the program with the product kept"
}

# "解决问题" with the advertisement remedy: its registry values, and the product stays.
run_solve() {
  install_product
  wine reg delete 'HKCU\SOFTWARE\OrbWallPaper' /v fbdata /f >/dev/null 2>&1
  start_wizard
  use_window 542 468 "main window" 60
  drive click "$win" 468 435  # "解决问题" with the first card, too many advertisements
  use_window 542 300 "advertisement tip"
  drive click "$win" 523 25  # the tip's close button ends the program
  wait_no_uninstaller
  [ -f "$install_unix/qalmex.exe" ] || fail "解决问题 removed the product"
  wine reg query 'HKCU\SOFTWARE\OrbWallPaper' /v fbdata 2>/dev/null | grep -Eq 'fbdata +REG_SZ +[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8}' ||
    fail "no fbdata time"
  wine reg query 'HKCU\SOFTWARE\Halvard Inc.\newslet_korvel' /v show 2>/dev/null | grep -Eq 'show +REG_DWORD +0x0' ||
    fail "the news pop-ups are not turned off"
  ok "解决问题 (advertisements): fbdata written, news pop-ups off, the product stays"
}

# The whole wizard. <keep> 1 leaves "保留收藏" ticked, 0 unticks it. <poke> 1 starts a second
# uninstaller while the leaving-reason window shows.
run_wizard() {
  # <survey> 1: a questionnaire address is offered; 2: the web service answers one that may not be.
  local keep=$1 poke=$2 survey=${3:-0} main_at question_at progress_at
  # The questionnaire is asked for on the channels that want it.
  install_product "$([ "$survey" -ge 1 ] && echo pelmora_test)"
  [ -n "$(user_data)" ] || fail "the installer made no user data"
  # A large wallpaper cache keeps the engine busy for a few seconds, file by file.
  python3 -c 'import os, sys
for i in range(int(sys.argv[2])):
    open(os.path.join(sys.argv[1], "%05d.jpg" % i), "wb").close()' "$install_unix/cache/thumbs" 6000
  start_wizard
  use_window 542 468 "main window" 60
  main_at=$(place)
  drive click "$win" 368 435  # "继续卸载"
  use_window 542 378 "leaving-reason window"
  question_at=$(place)
  [ "$question_at" = "$main_at" ] || fail "the leaving-reason window is at $question_at, the main window was at $main_at"
  ok "继续卸载: the leaving-reason window (542 x 378) at the main window's place"

  if [ "$poke" -eq 1 ]; then
    drive click "$win" 492 25  # minimise
    sleep 1
    window_sized 542 378 1 >/dev/null && fail "the leaving-reason window did not minimise"
    drive start "$install_dir\\Uninstall.exe" >/dev/null || fail "second start"
    for _ in $(seq 100); do log_has "CheckSingleInstance failed, exit" && break; sleep 0.2; done
    log_has "CheckSingleInstance failed, exit" || fail "the second start did not end on the guard"
    # The leaving-reason window is back, and the second start's already-running box stands above it.
    local box
    box=$(window_sized 542 255 20) || fail "no already-running box"
    shot box-already-running.png "$box"
    use_window 542 378 "raised leaving-reason window"
    # The box stands in front: its blue "确定" is what the screen shows there.
    import -window root "$work/screen.png"
    read -r bx by _ <<<"$(drive geometry "$box")"
    is_blue "$work/screen.png" $((bx + 469)) $((by + 215)) || fail "the already-running box is hidden"
    drive click "$box" 469 215  # "确定"
    for _ in $(seq 50); do grep -q IsViewable <<<"$(xwininfo -id "$box" 2>/dev/null)" || break; sleep 0.2; done
    grep -q IsViewable <<<"$(xwininfo -id "$box" 2>/dev/null)" && fail "the already-running box stays after 确定"
    log_has "start uninstall thread" && fail "the click meant for the box started the uninstall"
    ok "a second start raises the leaving-reason window and ends with the already-running box"
  fi

  drive click "$win" 38 125; drive click "$win" 400 125; drive click "$win" 400 164  # reasons 1, 3, 6
  drive click "$win" 270 235
  drive type "more wallpapers"
  [ "$keep" -eq 0 ] && drive click "$win" 38 319  # untick "保留收藏"
  shot "question-window$([ "$keep" -eq 0 ] && echo -remove).png" "$win"
  hold_engine
  held=1
  drive click "$win" 464 323  # "卸载"
  use_window 542 255 "progress window"
  # The engine waits in the product's uninstall call until this road lets it go, so the window and its
  # bar stand still: Wine's new X window for the layered window after its first push is found then.
  wait_until 60 "the engine held in the product's uninstall call (its 'call exe begin' line)" engine_held
  use_window 542 255 "progress window"
  progress_at=$(place)
  [ "$progress_at" = "$question_at" ] || fail "the progress window is at $progress_at, not at $question_at"
  grab "$win" "$work/progress1.png"

  # A close request that reaches the hidden main window from outside waits for the engine too.
  if [ -f "$bin/post_message.exe" ]; then
    "$root/scripts/wine-run.sh" "$bin/post_message.exe" OrbWallPaperSetupMainWnd 0x10 >/dev/null 2>&1 ||
      fail "no main window to send WM_CLOSE to"
    wait_until 10 "the log line 'close request ignored while uninstalling' after WM_CLOSE to the main window" \
      log_has "close request ignored while uninstalling"
    ok "WM_CLOSE to the main window while the engine runs is held until the end"
  fi
  # Before the end neither the close cross nor Alt+F4 does anything.
  drive click "$win" 523 25
  drive click "$win" 200 60
  drive key alt+F4
  # The product's uninstall call has not returned, so the engine is still at work: what the close
  # attempts did is seen now, not raced against the end.
  log_has "uninstall end callback" && fail "the engine ended before the close attempts: no proof"
  engine_released &&
    fail "the product's uninstall call returned before the close attempts: no proof"
  # The cross and Alt+F4 are handled (or not) when the window has read them: a settled picture after
  # them shows the same progress window.
  grab "$win" "$work/progress-closed.png"
  window_sized 542 255 1 >/dev/null || fail "the progress window went after the close cross and Alt+F4"
  log_has "uninstall end callback" && fail "the close cross or Alt+F4 ended the engine"
  ok "before the end the close cross and Alt+F4 do nothing"

  forget_hold
  wait_until 30 "the product's held uninstall call to take the release through $hold_event" release_once
  held=0
  # The bar is seen moving between the held start and the end; a picture whose bar passed the held one.
  local before after
  before=$(bar_width "$work/progress1.png") after=$before
  local deadline=$((SECONDS + 60))
  while [ "$after" -le "$before" ] && ! log_has "uninstall end callback"; do
    [ "$SECONDS" -ge "$deadline" ] && fail "waited 60 s for the bar to pass $before pixels or the end; uninstaller windows: $(windows_seen)"
    grab_now "$win" "$work/progress2.png" && after=$(bar_width "$work/progress2.png")
  done
  [ -n "$shots" ] && [ -f "$work/progress2.png" ] && cp "$work/progress2.png" "$shots/progress-window.png"
  wait_until 60 "the log line 'uninstall end callback' after the release" log_has "uninstall end callback"
  done_page() { grab "$win" "$work/done.png" && { is_blue "$work/done.png" 466 200 || is_blue "$work/done.png" 271 190; }; }
  wait_until 10 "the completion page (a blue button at 466,200 or 271,190)" done_page
  local moved
  moved=$(log_text | grep -c "Progress: ")
  [ "$moved" -ge 10 ] || fail "only $moved progress steps"
  [ "$after" -gt "$before" ] || fail "the bar did not move: $before, then $after pixels"
  ok "the bar moves: $before, then $after of 489 pixels ($moved progress steps)"

  if [ "$survey" -eq 1 ]; then
    is_blue "$work/done.png" 466 200 || fail "no invitation page"
    shot completion-survey.png "$win"
    drive click "$win" 340 200  # "不愿意"
  elif [ "$survey" -eq 2 ]; then
    is_blue "$work/done.png" 466 200 && fail "an invitation for an address that is not a web address"
    is_blue "$work/done.png" 271 190 || fail "no thank-you page with its 完成 button"
    log_has "questionnaire address is not a web address, not opened" || fail "no log line for the refused address"
    ok "a questionnaire address that is not a web address: no invitation, the thank-you page, a log line"
    drive click "$win" 271 190  # "完成"
  else
    shot completion-page.png "$win"
    drive click "$win" 271 190  # "完成"
  fi
  wait_no_uninstaller
  [ -f "$install_unix/qalmex.exe" ] && fail "the product is still installed"
  if [ "$keep" -eq 1 ]; then [ -n "$(user_data)" ] || fail "the kept user data is gone"
  else [ -z "$(user_data)" ] || fail "the user data is still there"; fi
  ok "the completion page ends the program; product gone, user data $([ "$keep" -eq 1 ] && echo kept || echo removed)"
}

# Keys as a keyboard user presses them, with time for the window to repaint.
press() { drive key "$@" >/dev/null || fail "keys $*"; sleep 0.4; }
# Whether the focus mark (two pixels of the skin's blue, one pixel outside the control) stands left of
# the control whose left edge is at <x>, at height <y>, in picture <png>.
mark_left_of() { is_blue "$1" $(($2 - 3)) "$3" && is_blue "$1" $(($2 - 2)) "$3"; }

# The whole wizard without the mouse: only keys are pressed.
run_keyboard() {
  install_product
  [ -n "$(user_data)" ] || fail "the installer made no user data"
  python3 -c 'import os, sys
for i in range(int(sys.argv[2])):
    open(os.path.join(sys.argv[1], "%05d.jpg" % i), "wb").close()' "$install_unix/cache/thumbs" 6000
  start_wizard
  use_window 542 468 "main window" 60
  # Without a window manager X gives the keys to the window under the pointer: it rests on a bare
  # spot of the background, where the wizard's windows stand one after the other.
  drive move "$win" 12 240
  grab "$win" "$work/k-main0.png"
  mark_left_of "$work/k-main0.png" 300 346 && fail "a focus mark before any key"
  # The first Tab lands on the chosen card (the cards are one radio group; minimise and close come
  # last); arrows move among the cards by place and choose the card they reach.
  press Tab
  grab "$win" "$work/k-main0.png"
  mark_left_of "$work/k-main0.png" 65 236 || fail "the first Tab does not reach the chosen card"
  press Right Down
  grab "$win" "$work/k-main1.png"
  mark_left_of "$work/k-main1.png" 300 346 || fail "no focus mark at the fourth card after Tab and arrows"
  mark_left_of "$work/k-main1.png" 65 236 && fail "the focus mark stayed at the first card"
  cards_ticked "$work/k-main1.png" 4 182 3
  ok "Tab reaches the cards as one stop, arrows move the focus mark to the fourth card and choose it"
  press space
  grab "$win" "$work/k-main2.png"
  cards_ticked "$work/k-main2.png" 4 182 3
  shot keyboard_main_focus.png "$win"
  ok "Space keeps the focused card chosen"
  press Tab
  grab "$win" "$work/k-main3.png"
  mark_left_of "$work/k-main3.png" 320 435 || fail "Tab after the last card does not reach 继续卸载"
  press Return
  use_window 542 378 "leaving-reason window"
  ok "Enter on 继续卸载 opens the leaving-reason window"

  # Reasons 1, 3 and 6 ticked with Tab and Space; the suggestion typed into the box Tab reaches.
  press Tab space Tab Tab space Tab Tab Tab space
  grab "$win" "$work/k-question1.png"
  mark_left_of "$work/k-question1.png" 392 164 || fail "no focus mark at the sixth reason"
  shot keyboard_question_focus.png "$win"
  press Tab
  drive type "more wallpapers"
  press Tab
  grab "$win" "$work/k-question2.png"
  mark_left_of "$work/k-question2.png" 30 319 || fail "Tab out of the suggestion box does not reach 保留收藏"
  ok "reasons ticked with Tab and Space; Tab goes through the suggestion box to 保留收藏"
  local tabs=0
  until mark_left_of "$work/k-question2.png" 416 323; do
    [ $((tabs += 1)) -le 4 ] || fail "Tab does not reach 卸载"
    press Tab
    grab "$win" "$work/k-question2.png"
  done
  press Return
  use_window 542 255 "progress window"
  sleep 0.5
  use_window 542 255 "progress window"
  ok "Enter on 卸载 starts the uninstall"

  # While the engine runs Esc does what the close cross does: nothing.
  press Escape
  sleep 0.5
  log_has "uninstall end callback" && fail "the engine ended before Esc: no proof"
  window_sized 542 255 1 >/dev/null || fail "Esc closed the progress window while the engine runs"
  ok "Esc while the engine runs does nothing"
  for _ in $(seq 300); do log_has "uninstall end callback" && break; sleep 0.2; done
  log_has "uninstall end callback" || fail "the engine did not end"
  sleep 0.5
  press Tab
  grab "$win" "$work/k-done.png"
  mark_left_of "$work/k-done.png" 123 190 || fail "no focus mark at 完成"
  shot keyboard_progress_focus.png "$win"
  press Return
  wait_no_uninstaller
  [ -f "$install_unix/qalmex.exe" ] && fail "the product is still installed"
  [ -n "$(user_data)" ] || fail "the kept user data is gone"
  log_has "CMainWnd::OnClose finish" || fail "no close in the log"
  if [ -n "$services" ]; then
    grep -q 'reason=1%7C3%7C6\|reason=1|3|6' <<<"$(service_requests /live/uninstall/addUninstallReason)" ||
      fail "the web service got no reason 1|3|6: $(service_requests /live/uninstall/addUninstallReason)"
  fi
  ok "完成 with Enter: the product is gone, the user data kept, the reasons sent"
}

run_survey() {
  service answer '{"path": "/live/intf/GetConfig", "mode": "json", "body": {"errno": 0, "msg": "ok", "data": {"uninstall_questionnaire": {"status": "1", "url": "http://127.0.0.1:9/survey"}}}}'
  run_wizard 1 0 1
  grep -q 'reason=1%7C3%7C6\|reason=1|3|6' <<<"$(service_requests /live/uninstall/addUninstallReason)" ||
    fail "the web service got no reason 1|3|6: $(service_requests /live/uninstall/addUninstallReason)"
  ok "the reasons 1|3|6 reached the web service"
  service reset '{}'
}

# Addresses that only look like web addresses to a test for "http": the program never opens them.
run_hostile_survey() {
  local address
  for address in 'C:\\http\\..\\windows\\system32\\notepad.exe' 'file:///C:/http/../windows/system32/notepad.exe'; do
    service answer '{"path": "/live/intf/GetConfig", "mode": "json", "body": {"errno": 0, "msg": "ok", "data": {"uninstall_questionnaire": {"status": "1", "url": "'"$address"'"}}}}'
    run_wizard 1 0 2
  done
  service reset '{}'
}

# ---- the statistics events of the wizard ----
# Each row: a road, a user action (performed by act_<action>), and the events the statistics service
# records after it, in any order within one action ("-": none). A road starts with the product installed
# and ends when the program has ended; the service's record of the road must be exactly its rows' events,
# action after action.
events_table='
cards   start        uninstall_from uninstall_1
cards   card-2       paper_bean_lose
cards   card-3       need_pay_click
cards   card-4       get_vip_click
cards   card-1       ads_overmuch_click
cards   close        uninst_cancel_start
ads     start        uninstall_from uninstall_1
ads     solve        ads_select_solve uninst_cancel_set
ads     close-tip    -
lost    start        uninstall_from uninstall_1
lost    card-2       paper_bean_lose
lost    solve        paper_bean_solve uninst_cancel_set
lost    bind-link    bind_phone_number
lost    close-page   -
lost    close-tip    -
dyn     start        uninstall_from uninstall_1
dyn     card-3       need_pay_click
dyn     solve        pay_selset_solve uninst_cancel_set
dyn     get-code     -
dyn     claim        get_bean_click get_bean_success
dyn     keep-using   bean_continue_use
vip     start        uninstall_from uninstall_1
vip     card-4       get_vip_click
vip     solve        get_vip_success uninst_cancel_set
vip     close-tip    -
leave   start        uninstall_from uninstall_1
leave   continue     continue_uninstall
leave   cancel       uninst_cancel_question
broken  start-no-7z  uninstall_1 unist_init_fail
survey  start        uninstall_from uninstall_1
survey  continue     continue_uninstall
survey  uninstall    uninstall_2 question_show
survey  survey-yes   question_yes
'
phone=13912345678
# The actions of the statistics' query texts that reached the service, one a line, in arrival order; with
# <count>, first waits up to 20 s for that many (one process polls: a process started per poll cost more
# than the wait).
reported_actions() {
  python3 - "$services" "${1:-0}" <<'EOF'
import json, sys, time, urllib.parse, urllib.request
def actions():
    url = "http://%s/__control/requests?path=/korvel" % sys.argv[1]
    records = json.load(urllib.request.urlopen(url, timeout=10))
    found = (urllib.parse.parse_qs(r["query"]).get("action", [""])[0] for r in records)
    return [a for a in found if a]
for _ in range(100):
    recorded = actions()
    if len(recorded) >= int(sys.argv[2]):
        break
    time.sleep(0.2)
for action in recorded:
    print(action)
EOF
}
reported_count() { reported_actions | grep -c .; }
# The product's programs a tip started in this prefix: ended by their process ids.
end_product_programs() {
  local pid
  for pid in $(prefix_processes qalmex.exe | cut -d' ' -f1); do kill "$pid" 2>/dev/null; done
  return 0
}
act_start() { start_wizard; use_window 542 468 "main window" 60; }
act_card() { drive click "$win" $((65 + ($1 - 1) % 2 * 235 + 99)) $((182 + ($1 - 1) / 2 * 110 + 54)); }
act_close() { drive click "$win" 523 25; wait_no_uninstaller; }
act_solve() {  # the tip of the chosen card, whichever of the four sizes it has
  drive click "$win" 468 435
  local size
  for _ in $(seq 10); do
    for size in 300 415 387 509; do
      win=$(window_sized 542 "$size" 1) && return 0
    done
  done
  fail "no tip after 解决问题"
}
act_close_tip() { drive click "$win" 523 25; wait_no_uninstaller; }
act_bind_link() {  # "绑定手机号" of the lost-beans tip opens the account centre in the browser
  drive click "$win" 272 357
  for _ in $(seq 100); do [ -s "$work/browser.txt" ] && break; sleep 0.1; done
  grep -q '^https://account.korvelia.com/$' "$work/browser.txt" || fail "no account centre opened: $(cat "$work/browser.txt" 2>/dev/null)"
  rm -f "$work/browser.txt"
}
act_close_page() { drive click "$win" 441 91; sleep 0.5; }  # the close mark of the lost-beans tip's second page
form_window() { window_sized 534 330 10 || fail "no phone form over the tip"; }
act_get_code() {
  local form; form=$(form_window)
  drive click "$form" 250 150; drive type "$phone"; drive click "$form" 372 208
  for _ in $(seq 100); do [ "$(service_requests /live/uninstall/sendSmsCode)" != "[]" ] && break; sleep 0.1; done
  grep -q "phone=$phone" <<<"$(service_requests /live/uninstall/sendSmsCode)" || fail "no SMS code request"
}
act_claim() {
  local form; form=$(form_window)
  drive click "$form" 200 210; drive type 246810; drive click "$form" 271 290
  use_window 542 300 "bound tip" 20
}
act_keep_using() { drive click "$win" 272 246; wait_no_uninstaller; end_product_programs; }
act_continue() { drive click "$win" 368 435; use_window 542 378 "leaving-reason window"; }
act_cancel() { drive click "$win" 340 323; wait_no_uninstaller; }
act_uninstall() {  # reasons 1, 3, 6 and a suggestion; the engine runs to its end
  drive click "$win" 38 125; drive click "$win" 400 125; drive click "$win" 400 164
  drive click "$win" 270 235; drive type "more wallpapers"
  drive click "$win" 464 323
  use_window 542 255 "progress window"
  for _ in $(seq 300); do log_has "uninstall end callback" && break; sleep 0.2; done
  log_has "uninstall end callback" || fail "the engine did not end"
}
act_survey_yes() {
  sleep 0.5
  use_window 542 255 "completion page"
  drive click "$win" 466 200  # "好呀好呀"
  wait_no_uninstaller
}
act_start_no_7z() {
  local dir=$WINEPREFIX/drive_c/users/Public/korvel-events
  rm -rf "$dir"; mkdir -p "$dir"
  cp "$install_unix/Uninstall.exe" "$dir/"
  drive start 'C:\users\Public\korvel-events\Uninstall.exe' /READYUNINSTALL >/dev/null || fail "start without 7z.dll"
  use_window 542 255 "damaged 7z.dll box" 30
  drive click "$win" 469 215
  wait_no_uninstaller
  rm -rf "$dir"
}

run_events() {
  # The shell opens addresses through this "browser": it notes them and fetches those of the loopback
  # services, so that the questionnaire's request reaches the reference services as a browser's would.
  local browser=$work/browser.sh
  cat > "$browser" <<EOF
#!/bin/sh
echo "\$1" >> "$work/browser.txt"
case "\$1" in
  http://$services/*) python3 -c 'import sys, urllib.request; urllib.request.urlopen(sys.argv[1], timeout=10).read()' "\$1" ;;
esac
EOF
  chmod +x "$browser"
  wine reg add 'HKCU\Software\Wine\WineBrowser' /v Browsers /d "$browser" /f >/dev/null 2>&1
  local survey_url="http://$services/survey?from=uninstall"
  local road= row action expected steps=() counts=()
  check_road() {  # the record of the road that just ended, against its rows
    local recorded i at=0 want got
    mapfile -t recorded < <(reported_actions)
    for ((i = 0; i < ${#steps[@]}; i++)); do
      want=$(tr ' ' '\n' <<<"${steps[$i]#* }" | grep -vx -- - | sort | tr '\n' ' ')
      got=$(printf '%s\n' "${recorded[@]:$at:${counts[$i]}}" | grep . | sort | tr '\n' ' ')
      [ "$got" = "$want" ] || fail "road $road, after '${steps[$i]%% *}': reported '$got', expected '$want' (all: ${recorded[*]})"
      at=$((at + counts[i]))
    done
    [ "${#recorded[@]}" -eq "$at" ] || fail "road $road: more events than expected: ${recorded[*]}"
    ok "road $road: ${recorded[*]}"
    if [ "$road" = broken ]; then
      grep -qF 'action=unist_init_fail&' <<<"$(service_requests /korvel | python3 -c 'import json, sys, urllib.parse
for r in json.load(sys.stdin):
    print(urllib.parse.unquote(r["query"]))' | grep -F '&{062979D6-583B-118c-B229-2E85D8C1D67B}=PreInitCheck:3')" ||
        fail "unist_init_fail without its PreInitCheck:3 text: $(service_requests /korvel)"
    fi
  }
  begin_road() {
    service reset '{}'
    case "$1" in
      cards) install_product ;;
      survey)
        install_product pelmora_test
        service answer '{"path": "/survey", "mode": "raw", "body": "<html>questionnaire</html>"}'
        service answer "{\"path\": \"/live/intf/GetConfig\", \"mode\": \"json\", \"body\": {\"errno\": 0, \"msg\": \"ok\", \"data\": {\"uninstall_questionnaire\": {\"status\": \"1\", \"url\": \"$survey_url\"}}}}"
        ;;
    esac
  }
  while read -r row action expected; do
    [ -n "$row" ] || continue
    if [ "$row" != "$road" ]; then
      [ -n "$road" ] && check_road
      road=$row steps=() counts=()
      begin_road "$road"
    fi
    local before; before=$(reported_count)
    if [[ $action =~ ^card-([1-4])$ ]]; then act_card "${BASH_REMATCH[1]}"; else "act_${action//-/_}"; fi
    local n; n=$(wc -w <<<"${expected//-/}")
    reported_actions $((before + n)) >/dev/null
    steps+=("$action $expected") counts+=("$n")
  done <<<"$events_table"
  check_road

  # The survey road: the answers, the uninstall date, the questionnaire.
  wine reg query 'HKCU\Software\OrbWallPaperEver' /v unistdate 2>/dev/null | tr -d '\r' |
    grep -Eq "unistdate +REG_SZ +$(date +%Y-%m-%d) [0-9]{2}:[0-9]{2}:[0-9]{2}$" ||
    fail "no unistdate of today: $(wine reg query 'HKCU\Software\OrbWallPaperEver' /v unistdate 2>&1 | tr -d '\r')"
  ok "the end of the engine wrote unistdate"
  grep -qx "$survey_url" "$work/browser.txt" 2>/dev/null || fail "好呀好呀 did not open $survey_url: $(cat "$work/browser.txt" 2>/dev/null)"
  [ "$(service_requests /survey | python3 -c 'import json, sys; print(" ".join(r["method"] + "?" + r["query"] for r in json.load(sys.stdin)))')" = "GET?from=uninstall" ] ||
    fail "the questionnaire's request did not reach the service: $(service_requests /survey)"
  ok "好呀好呀 opened the questionnaire $survey_url in the browser"
  local answer
  answer=$(service_requests /inst/uninst.php | python3 -c 'import json, sys, urllib.parse
for r in json.load(sys.stdin):
    if r["method"] == "POST" and r["query"] == "from=korvel":
        print(urllib.parse.parse_qs(r["body"]).get("unint_ask", [""])[0])')
  [ -n "$answer" ] || fail "no answer upload reached the service: $(service_requests /inst/uninst.php)"
  answer=$(openssl enc -d -des-ecb -a -K "$(printf tavnoreq | od -An -tx1 | tr -d ' \n')" -provider legacy -provider default <<<"$answer" 2>&1) ||
    fail "the answer upload does not decipher: $answer"
  grep -q '"check":"1,3,6"' <<<"$answer" && grep -q '"contact":"more wallpapers"' <<<"$answer" ||
    fail "the answer upload carries: $answer"
  ok "the answer upload from the wizard: $answer"
  service reset '{}'
}

# Height and width of the bounding box of the light-blue caption pixels ("继续卸载") in a region <WxH+X+Y>.
caption_extent() {
  convert "$1" -crop "$2" +repage -depth 8 txt:- |
    awk -F'[(),: ]+' 'NR > 1 { x = $1 + 0; y = $2 + 0; r = $3 + 0; g = $4 + 0; b = $5 + 0
      if (b > 200 && g > 150 && r < 150) { if (!n++) { x0 = x1 = x; y0 = y1 = y }
        if (x < x0) x0 = x; if (x > x1) x1 = x; if (y < y0) y0 = y; if (y > y1) y1 = y } }
      END { if (n) print y1 - y0 + 1, x1 - x0 + 1; else print 0, 0 }'
}
# Root-mean-square difference (0-1) of two pictures of one size.
rmse() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed -n 's/.*(\([0-9.e-]*\)).*/\1/p'; }

# The whole wizard on a 144-DPI screen. The 96-DPI main window first, for its caption's size.
run_dpi144() {
  install_product
  start_wizard
  use_window 542 468 "main window at 96 DPI" 60
  grab "$win" "$work/main96.png"
  local caption96 caption144
  caption96=$(caption_extent "$work/main96.png" 96x35+320+418)
  drive click "$win" 523 25
  wait_no_uninstaller

  set_dpi 144
  start_wizard
  use_window 813 702 "main window at 144 DPI (542 x 468 times 1.5)" 60
  grab "$win" "$work/main.png"
  cards_ticked "$work/main.png" 4 182 0 144
  is_blue "$work/main.png" "$(s 468)" "$(s 435)" || fail "no blue 解决问题 at its scaled place"
  ok "144 DPI: the main window is 813 x 702, cards at 1.5 times their places, the first ticked"
  shot dpi144-main-window.png "$win"

  # The remedy card's art (its texts and edges) against its SVG rendered at 1.5, and against the 96-DPI
  # rendering stretched by 1.5 (what a system scaling the window's bitmap would show).
  local svg=$root/resources/skin/309_card_beans.svg
  rsvg-convert -w 2400 -h 162 "$svg" | convert - -crop 240x105+30+30 +repage "$work/sharp.png"
  rsvg-convert -w 1600 -h 108 "$svg" | convert - -crop 200x108+0+0 +repage -filter Triangle -resize 300x162! \
    -crop 240x105+30+30 +repage "$work/blurred.png"
  convert "$work/main.png" -crop "240x105+$(( $(s 300) + 30 ))+$(( $(s 182) + 30 ))" +repage -alpha off "$work/card.png"
  convert "$work/sharp.png" -background white -alpha remove "$work/sharp-flat.png"
  convert "$work/blurred.png" -background white -alpha remove "$work/blurred-flat.png"
  local sharp blurred
  sharp=$(rmse "$work/card.png" "$work/sharp-flat.png") blurred=$(rmse "$work/card.png" "$work/blurred-flat.png")
  awk -v s="$sharp" -v b="$blurred" 'BEGIN { exit !(s < 0.02 && s * 3 < b) }' ||
    fail "the card is not the 1.5 rendering of its SVG: difference $sharp to it, $blurred to the stretched one"
  ok "the second card is its SVG rendered at 1.5 (difference $sharp; $blurred to the stretched 96-DPI picture)"

  caption144=$(caption_extent "$work/main.png" "$(s 96)x$(s 35)+$(s 320)+$(s 418)")
  awk -v a="$caption96" -v b="$caption144" 'BEGIN { split(a, x, " "); split(b, y, " ")
    exit !(x[1] > 5 && y[1] >= 1.3 * x[1] && y[1] <= 1.7 * x[1] && y[2] >= 1.3 * x[2] && y[2] <= 1.7 * x[2]) }' ||
    fail "the caption 继续卸载 is $caption144 (height width) at 144 DPI, $caption96 at 96"
  ok "the caption 继续卸载 is $caption144 pixels (height width) at 144 DPI, $caption96 at 96"

  drive click "$win" "$(s $((300 + 99)))" "$(s $((292 + 54)))"
  sleep 0.5
  grab "$win" "$work/main2.png"
  cards_ticked "$work/main2.png" 4 182 3 144
  ok "a click on the fourth card's scaled place ticks only it"

  drive click "$win" "$(s 368)" "$(s 435)"  # "继续卸载"
  use_window 813 567 "leaving-reason window at 144 DPI"
  drive click "$win" "$(s 38)" "$(s 125)"  # the first reason
  sleep 0.5
  shot dpi144-question-window.png "$win"
  ok "继续卸载: the leaving-reason window is 813 x 567"
  drive click "$win" "$(s 464)" "$(s 323)"  # "卸载"
  use_window 813 383 "progress window at 144 DPI"
  sleep 0.5
  use_window 813 383 "progress window at 144 DPI"
  grab_now "$win" "$work/progress.png"
  [ -n "$shots" ] && cp "$work/progress.png" "$shots/dpi144-progress-window.png"
  for _ in $(seq 300); do log_has "uninstall end callback" && break; sleep 0.2; done
  log_has "uninstall end callback" || fail "the engine did not end"
  sleep 0.5
  shot dpi144-completion-page.png "$win"
  drive click "$win" "$(s 271)" "$(s 190)"  # "完成"
  wait_no_uninstaller
  [ -f "$install_unix/qalmex.exe" ] && fail "the product is still installed"
  ok "the progress window is 813 x 383; 完成 at its scaled place ends the program, product gone"
  restore_dpi
}

# A start-up box in an interactive run: <exe> <args> <picture>; the box is pressed and the program ends.
startup_box() {
  local exe=$1 args=$2 picture=$3
  drive start "$exe" $args >/dev/null || fail "start $exe"
  use_window 542 255 "start-up box from $exe" 30
  shot "$picture" "$win"
  drive click "$win" 469 215
  wait_no_uninstaller
}

run_boxes() {
  install_product
  local dir=$WINEPREFIX/drive_c/users/Public/korvel-boxes
  rm -rf "$dir"; mkdir -p "$dir/no7z" "$dir/unsigned"
  cp "$install_unix/Uninstall.exe" "$dir/no7z/"
  startup_box 'C:\users\Public\korvel-boxes\no7z\Uninstall.exe' /READYUNINSTALL box-damaged-7z.png
  log_has "pre init check failed, ret = 3" || fail "no 7z.dll failure in the log"
  ok "damaged 7z.dll: skinned box"
  # The damaged program: the installed uninstaller without its signature.
  if osslsigncode remove-signature -in "$install_unix/Uninstall.exe" -out "$dir/unsigned/Uninstall.exe" >/dev/null 2>&1; then
    cp "$install_unix/Utils/7z.dll" "$dir/unsigned/"
    startup_box 'C:\users\Public\korvel-boxes\unsigned\Uninstall.exe' /READYUNINSTALL box-damaged-program.png
    log_has "pre init check failed, ret = 2" || fail "no signature failure in the log"
    ok "damaged program: skinned box"
  fi
  # Silent: the same failure shows nothing and the program ends by itself.
  "$root/scripts/wine-run.sh" 'C:\users\Public\korvel-boxes\no7z\Uninstall.exe' /S >/dev/null 2>&1 &
  local silent=$!
  for _ in $(seq 150); do kill -0 $silent 2>/dev/null || break; sleep 0.2; done
  kill -0 $silent 2>/dev/null && fail "the silent run did not end by itself"
  ok "with /S no box shows"
  rm -rf "$dir"
  "$root/scripts/wine-run.sh" "$install_dir\\Uninstall.exe" /S >/dev/null 2>&1
  wait_no_uninstaller
}

# The last tree msaa_probe read: one line per element, "child id|role|name|states|value|action|x,y,w,h".
tree=
read_tree() {  # <window: main or WxH> <what>
  local out
  out=$("$root/scripts/wine-run.sh" "$bin/msaa_probe.exe" list "$1" 2>&1) || fail "msaa_probe list $1 ($2): $out"
  tree=$(grep -E '^[0-9]+\|' <<<"$out")
  echo "-- $2, as a screen reader reads it (child id|role|name|states|value|default action|screen place):"
  echo "$tree"
}
# The line of the element with <role> and <name> (regexes) in the last tree, or a failure.
element() {
  local line
  line=$(grep -E "^[0-9]+\|$1\|$2\|" <<<"$tree" | head -n 1)
  [ -n "$line" ] || fail "no $1 named '$2' in the tree"
  echo "$line"
}
# Fails unless the element has each of the comma-separated <states> and none of <absent states>.
has_element() {  # <role> <name> <states> [absent states] [value regex]
  local line states s present=${3:-} absent=${4:-}
  line=$(element "$1" "$2") || exit 1
  states=,$(cut -d'|' -f4 <<<"$line"),
  for s in ${present//,/ }; do [[ $states == *",${s//_/ },"* ]] || fail "$1 '$2' is not $s: $line"; done
  for s in ${absent//,/ }; do [[ $states == *",${s//_/ },"* ]] && fail "$1 '$2' is $s: $line"; done
  [ -z "${5:-}" ] || [[ $(cut -d'|' -f5 <<<"$line") =~ ^$5$ ]] || fail "$1 '$2' has the value of $line"
  return 0
}
probe_press() {  # <window> <name>
  local out
  out=$("$root/scripts/wine-run.sh" "$bin/msaa_probe.exe" press "$1" "$2" 2>&1) || fail "msaa_probe press '$2' on $1: $out"
}

run_screen_reader() {
  [ -f "$bin/msaa_probe.exe" ] || fail "no msaa_probe.exe in $bin"
  install_product
  python3 -c 'import os, sys
for i in range(int(sys.argv[2])):
    open(os.path.join(sys.argv[1], "%05d.jpg" % i), "wb").close()' "$install_unix/cache/thumbs" 6000
  start_wizard
  use_window 542 468 "main window" 60
  read_tree main "main window"
  has_element "push button" "继续卸载" focusable unavailable
  has_element "push button" "解决问题" focusable
  has_element "push button" "关闭" focusable
  has_element "push button" "最小化" focusable
  has_element "radio button" "广告太多" focusable,checked
  local card
  for card in 壁纸豆丢失 动态壁纸收费 会员问题; do has_element "radio button" "$card" focusable checked; done
  grep -q "^0|dialog|Korvelia卸载|" <<<"$tree" || fail "the main window is not named Korvelia卸载"
  has_element "static text" "您在使用的过程中遇到了什么问题吗？.*"
  local x y
  read -r x y <<<"$(place)"
  [ "$(element "push button" "继续卸载" | cut -d'|' -f7)" = "$((x + 320)),$((y + 418)),96,35" ] ||
    fail "继续卸载 is not at ($((x + 320)), $((y + 418))), 96 x 35 on the screen"
  ok "main window: buttons, remedy cards and text with roles, names, states and screen places"

  probe_press main "继续卸载"
  use_window 542 378 "leaving-reason window"
  read_tree 542x378 "leaving-reason window"
  local reason
  for reason in 推送过多 广告过多 有更好的选择 内容欠丰富 不健康内容 就是不喜欢; do
    has_element "check button" "$reason" focusable checked
  done
  has_element "text" "如有其他建议，请在这里告诉我们" focusable
  has_element "check button" "保留收藏" focusable,checked
  has_element "push button" "取消卸载" focusable
  has_element "push button" "卸载" focusable
  ok "继续卸载 pressed through MSAA: the leaving-reason window with its reasons, box and buttons"

  # A second start's message box, read and answered the same way.
  drive start "$install_dir\\Uninstall.exe" >/dev/null || fail "second start"
  window_sized 542 255 20 >/dev/null || fail "no already-running box"
  read_tree 542x255 "message box"
  has_element "push button" "确定" focusable
  has_element "push button" "关闭" focusable
  probe_press 542x255 "确定"
  for _ in $(seq 50); do window_sized 542 255 1 >/dev/null || break; done
  window_sized 542 255 1 >/dev/null && fail "the message box stays after 确定 pressed through MSAA"
  ok "the message box: its buttons read and 确定 pressed"

  probe_press 542x378 "推送过多"
  probe_press 542x378 "内容欠丰富"
  read_tree 542x378 "leaving-reason window, two reasons ticked"
  has_element "check button" "推送过多" checked
  has_element "check button" "内容欠丰富" checked
  has_element "check button" "广告过多" "" checked
  probe_press 542x378 "卸载"
  use_window 542 255 "progress window"
  read_tree 542x255 "progress window"
  has_element "progress bar" "卸载进度" "" "" "[0-9]+%"
  has_element "static text" "正在卸载..."
  has_element "push button" "关闭" unavailable focusable
  for _ in $(seq 300); do log_has "uninstall end callback" && break; sleep 0.2; done
  log_has "uninstall end callback" || fail "the engine did not end"
  read_tree 542x255 "completion page"
  has_element "push button" "完成" focusable
  has_element "static text" "卸载已经完成，感谢您的使用。期待与你下次再见。"
  grep -q "|progress bar|" <<<"$tree" && fail "the hidden progress bar is still listed"
  probe_press 542x255 "完成"
  wait_no_uninstaller
  [ -f "$install_unix/qalmex.exe" ] && fail "the product is still installed"
  ok "reasons ticked and 卸载, 完成 pressed through MSAA: the product is gone"

  install_product
  start_wizard
  use_window 542 468 "main window" 60
  probe_press main "解决问题"
  use_window 542 300 "advertisement tip"
  read_tree 542x300 "advertisement tip"
  has_element "push button" "继续使用" focusable
  has_element "push button" "关闭" focusable
  has_element "static text" "问题已解决，您不会再看到任何广告！"
  probe_press 542x300 "关闭"
  wait_no_uninstaller
  [ -f "$install_unix/qalmex.exe" ] || fail "closing the tip removed the product"
  ok "a tip read and closed through MSAA"
}

for run in "${runs[@]}"; do
  echo "== $run"
  case "$run" in
    cancel) run_cancel ;;
    solve) run_solve ;;
    two-remedies) run_two_remedies ;;
    keep) run_wizard 1 1 ;;
    remove) run_wizard 0 0 ;;
    survey) run_survey ;;
    hostile-survey) run_hostile_survey ;;
    boxes) run_boxes ;;
    still-pointer) run_still_pointer ;;
    events) run_events ;;
    keyboard) run_keyboard ;;
    screen-reader) run_screen_reader ;;
    dpi144) run_dpi144 ;;
    hostile-messages) run_hostile_messages ;;
    *) fail "unknown run $run" ;;
  esac
done
echo "wizard: all runs passed (${runs[*]})"
