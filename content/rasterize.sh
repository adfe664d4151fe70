#!/usr/bin/env bash
# Rasterizes one drawing into a PNG that fits a box, keeping its aspect; with
# "yes" the transparent margin is cut away first, so that the box holds the
# drawing itself and not the page it was drawn on; "pad" trims too and then centres the drawing
# on a transparent picture of exactly the box (for cursors, whose size the resource script fixes);
# "fill" trims and gives the drawing a filled hit area (see below).
#   rasterize.sh SOURCE.svg OUTPUT.png WIDTHxHEIGHT yes|no|pad|fill
set -euo pipefail
src=$1 out=$2 box=$3 trim=$4
w=${box%x*} h=${box#*x}
mkdir -p "$(dirname "$out")"
tmp="$out.tmp.png"
if [ "$trim" = yes ] || [ "$trim" = pad ] || [ "$trim" = fill ]; then
  # Large first, so that trimming works on detail and the final scale-down is sharp.
  rsvg-convert -w $((w * 4)) -h $((h * 4)) --keep-aspect-ratio "$src" -o "$tmp"
  convert "$tmp" -trim +repage -resize "${w}x${h}" -strip "PNG32:$tmp"
  if [ "$trim" = pad ]; then
    convert "$tmp" -background none -gravity center -extent "${w}x${h}" "PNG32:$tmp"
  fi
else
  rsvg-convert -w "$w" -h "$h" --keep-aspect-ratio "$src" -o "$tmp"
fi
if [ "$trim" = fill ]; then
  # An outline drawing (a pretzel's loops, a gear's hole, a magnet's hollow) is clicked where
  # the player sees the object, also between its lines, but the game's hit test takes only
  # pixels that are not fully transparent. So the drawing's shape, closed over its gaps and
  # with its holes filled, gets an alpha of at least 1 in 255: invisible, yet hit.
  r=$(( (w > h ? w : h) / 3 ))
  convert "$tmp" -alpha extract -threshold 0 -bordercolor black -border "$r" \
    -morphology Close "Disk:$r" \
    -fill red -draw "color 0,0 floodfill" -fill white +opaque red -fill black -opaque red \
    -shave "${r}x${r}" -evaluate multiply 0.0042 "$tmp.area.png"
  convert "$tmp" -alpha extract "$tmp.area.png" -compose lighten -composite "$tmp.alpha.png"
  convert "$tmp" "$tmp.alpha.png" -alpha off -compose CopyOpacity -composite -strip "PNG32:$tmp"
  rm -f "$tmp.area.png" "$tmp.alpha.png"
fi
mv "$tmp" "$out"
