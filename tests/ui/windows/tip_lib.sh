# Shared by the tip window tests: the test prefix and display, the harness, the reference services,
# windows found by size and position, screenshots, and counts of coloured pixels.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
source "$root/scripts/prefix-processes.sh"
state=${KORVEL_WINE_STATE:?KORVEL_WINE_STATE is not set}
bin=${KORVEL_BIN_DIR:?KORVEL_BIN_DIR is not set}
port=${KORVEL_SERVICE_PORT:?KORVEL_SERVICE_PORT is not set}
pictures=${KORVEL_PICTURES:-}
export DISPLAY WINEPREFIX=$state/prefix
DISPLAY=$(cat "$state/display")
work=$(mktemp -d)
harness_pid=
fail() { echo "FAIL: $*" >&2; exit 1; }
drive() { "$root/scripts/ui-drive.sh" "$state" "$@"; }
winpath() { echo "Z:${1//\//\\}"; }
cleanup() { [ -n "$harness_pid" ] && kill "$harness_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

# The product's programs record their starts here (tools/product).
export KORVEL_PRODUCT_RECORD
KORVEL_PRODUCT_RECORD=$(winpath "$work/product.txt")
record=$work/record.txt

# ---- reference services ----
service() {  # service <control path> [json body]
  python3 - "$port" "$@" <<'PY'
import sys, urllib.request
port, path = sys.argv[1], sys.argv[2]
data = sys.argv[3].encode() if len(sys.argv) > 3 else None
with urllib.request.urlopen(urllib.request.Request(f"http://127.0.0.1:{port}{path}", data=data), timeout=10) as r:
    sys.stdout.write(r.read().decode())
PY
}
services_reset() { service /__control/reset '{}' >/dev/null || fail "services reset"; }
services_answer() { service /__control/answer "{\"path\": \"$1\", $2}" >/dev/null || fail "services answer"; }
# The form bodies that reached `path`, one a line.
request_bodies() {
  service "/__control/requests?path=$1" | python3 -c 'import json,sys; [print(r["body"]) for r in json.load(sys.stdin)]'
}
request_count() { request_bodies "$1" | wc -l; }
wait_requests() {  # wait_requests <path> <count> : at most 10 s
  for _ in $(seq 100); do [ "$(request_count "$1")" -ge "$2" ] && return 0; sleep 0.1; done
  return 1
}

# ---- the harness ----
start_tip() {  # start_tip <remedy index>
  rm -f "$record"
  harness_pid=$(drive start "$bin/tip_harness.exe" "$1" "$(winpath "$bin")" "$(winpath "$record")") || fail "start"
}
wait_record() {  # wait_record <line> : at most 10 s
  for _ in $(seq 100); do tr -d '\r' < "$record" 2>/dev/null | grep -qx "$1" && return 0; sleep 0.1; done
  return 1
}
wait_harness_end() {
  wait_record "ended" || fail "the harness did not end: $(cat "$record" 2>/dev/null)"
  for _ in $(seq 50); do kill -0 "$harness_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$harness_pid" 2>/dev/null && fail "the harness process is still running"
  harness_pid=
}

# ---- windows ----
# Id of the mapped window of the harness with this size (and position, when given); empty when none.
window_of() {  # window_of <width>x<height> [+x+y]
  local id
  for id in $(xwininfo -root -children | awk -v size="$1" '/tip_harness.exe/ && $0 ~ " " size "\\+" {print $1}'); do
    local info
    info=$(xwininfo -id "$id" 2>/dev/null) || continue
    grep -q 'Map State: IsViewable' <<<"$info" || continue
    if [ $# -gt 1 ]; then
      local x y
      x=$(awk '/Absolute upper-left X:/ {print $NF}' <<<"$info"); y=$(awk '/Absolute upper-left Y:/ {print $NF}' <<<"$info")
      [ "+$x+$y" = "$2" ] || continue
    fi
    echo "$id"
    return 0
  done
}
wait_window() {  # wait_window <width>x<height> [+x+y] : prints the id, at most 10 s
  local id
  for _ in $(seq 100); do id=$(window_of "$@"); [ -n "$id" ] && { echo "$id"; return 0; }; sleep 0.1; done
  return 1
}
wait_no_window() {
  for _ in $(seq 100); do [ -z "$(window_of "$@")" ] && return 0; sleep 0.1; done
  return 1
}

# A picture of the screen area of the tip (its forms included): <name>.png under docs/pictures, and
# a copy in the work directory, whose path it prints.
shot() {  # shot <name> <x> <y> <width> <height>
  sleep 0.5  # let the last paint land
  drive shot "$work/screen.png" >/dev/null || fail "screenshot"
  convert "$work/screen.png" -crop "$4x$5+$2+$3" +repage "$work/$1.png" || fail "crop"
  [ -n "$pictures" ] && [ "${1#tmp_}" = "$1" ] && mkdir -p "$pictures" && cp "$work/$1.png" "$pictures/$1.png"
  echo "$work/$1.png"
}
# Pixels near `colour` inside the rectangle of a picture.
colour_pixels() {  # colour_pixels <png> <x> <y> <width> <height> <#RRGGBB>
  convert "$1" -crop "$4x$5+$2+$3" +repage -fuzz 25% -fill black -opaque white -fill white -opaque "$6" -fill black +opaque white \
    -format '%[fx:round(mean*w*h)]' info:
}
# Pixels that differ between two pictures inside a rectangle.
region_diff() {  # region_diff <png> <png> <x> <y> <width> <height>
  convert "$1" -crop "$5x$6+$3+$4" +repage "$work/region_a.png" && convert "$2" -crop "$5x$6+$3+$4" +repage "$work/region_b.png" &&
    compare -metric AE "$work/region_a.png" "$work/region_b.png" null: 2>&1 | cut -d' ' -f1
}
