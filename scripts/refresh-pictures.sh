#!/usr/bin/env bash
# Refreshes the README's pictures in docs/pictures from the runs that take them: the wizard's windows
# from the main job (build/main/pictures), the retention tips from their tests under Wine with real X
# input (build/x64/pictures), and the skin's contact sheet. Nothing else writes into docs/pictures, so
# a main job or a test run leaves the checkout clean; this script is run on purpose, and its result
# reviewed and committed like any change.
#
#   refresh-pictures.sh [wizard] [tips] [skin]     (all three by default)
#
# "tips" needs the test build build/x64 (configured as DEVELOPERS.md says); it is built here first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
parts=("$@")
[ ${#parts[@]} -eq 0 ] && parts=(wizard tips skin)
docs=docs/pictures
mkdir -p "$docs"

# Copies the pictures a run left in <dir> (not its failure picture) into docs/pictures.
take() {
  local dir=$1 picture count=0
  for picture in "$dir"/*.png; do
    [ -f "$picture" ] || continue
    [ "$(basename "$picture")" = failure.png ] && continue
    cp "$picture" "$docs/"
    count=$((count + 1))
  done
  [ "$count" -gt 0 ] || { echo "no pictures in $dir" >&2; exit 1; }
  echo "$count picture(s) from $dir"
}

for part in "${parts[@]}"; do
  case "$part" in
    wizard)
      scripts/main-job.sh
      take build/main/pictures
      ;;
    tips)
      [ -f build/x64/CMakeCache.txt ] || { echo "configure build/x64 first (DEVELOPERS.md)" >&2; exit 1; }
      cmake --build build/x64 -j"$(nproc)"
      rm -rf build/x64/pictures
      ctest --test-dir build/x64 -R '^(tips_dismiss|phone_binding|contact_form|tips_wizard)$' --output-on-failure
      take build/x64/pictures
      ;;
    skin)
      scripts/skin-sheet.sh "$docs/skin-sheet.png"
      ;;
    *) echo "unknown part '$part' (wizard, tips, skin)" >&2; exit 2 ;;
  esac
done
git status --short -- "$docs"
