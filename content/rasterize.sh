#!/usr/bin/env bash
# Rasterizes one drawing into a PNG that fits a box, keeping its aspect; with
# "yes" the transparent margin is cut away first, so that the box holds the
# drawing itself and not the page it was drawn on; "pad" trims too and then centres the drawing
# on a transparent picture of exactly the box (for cursors, whose size the resource script fixes).
#   rasterize.sh SOURCE.svg OUTPUT.png WIDTHxHEIGHT yes|no|pad
set -euo pipefail
src=$1 out=$2 box=$3 trim=$4
w=${box%x*} h=${box#*x}
mkdir -p "$(dirname "$out")"
tmp="$out.tmp.png"
if [ "$trim" = yes ] || [ "$trim" = pad ]; then
  # Large first, so that trimming works on detail and the final scale-down is sharp.
  rsvg-convert -w $((w * 4)) -h $((h * 4)) --keep-aspect-ratio "$src" -o "$tmp"
  convert "$tmp" -trim +repage -resize "${w}x${h}" -strip "PNG32:$tmp"
  if [ "$trim" = pad ]; then
    convert "$tmp" -background none -gravity center -extent "${w}x${h}" "PNG32:$tmp"
  fi
else
  rsvg-convert -w "$w" -h "$h" --keep-aspect-ratio "$src" -o "$tmp"
fi
mv "$tmp" "$out"
