#!/usr/bin/env bash
# Renders every picture of the skin (resources/skin/*.svg, at the size its SVG declares, as the build
# does) and lays them out in one contact sheet over a checkerboard, so transparent parts show.
#   skin-sheet.sh [output.png]        (default: docs/pictures/skin-sheet.png)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/pictures/skin-sheet.png}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for svg in "$root"/resources/skin/*.svg; do
  name=$(basename "$svg" .svg)
  root_tag=$(tr '\n' ' ' < "$svg" | grep -o '<svg[^>]*>' | head -n 1)
  width=$(sed -n 's/.* width="\([0-9]*\)".*/\1/p' <<<"$root_tag")
  height=$(sed -n 's/.* height="\([0-9]*\)".*/\1/p' <<<"$root_tag")
  rsvg-convert -w "$width" -h "$height" -f png -o "$work/$name.png" "$svg"
  tile=$work/$name.png
  # Long strips are split into two rows, small pictures are enlarged (pixels kept), so all stay legible.
  if [ "$width" -gt 900 ]; then
    convert "$tile" -crop 50%x100% +repage -background none -append "$tile"
  elif [ "$width" -le 160 ] && [ "$height" -le 100 ]; then
    convert "$tile" -scale 300% "$tile"
  fi
  # A checkerboard under each picture shows its transparent parts.
  convert -size "$(identify -format '%wx%h' "$tile")" tile:pattern:checkerboard "$tile" -composite "$tile"
  labels+=("-label" "$name  ${width}x${height}" "$tile")
done

mkdir -p "$(dirname "$out")"
montage -font "WenQuanYi-Micro-Hei" -pointsize 13 -background '#f4f6f8' -tile 4x -geometry '420x300>+10+10' \
  "${labels[@]}" "$out"
echo "skin sheet: $out ($(identify -format '%wx%h' "$out"))"
