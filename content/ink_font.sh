#!/usr/bin/env bash
# Copies a BMFont descriptor and its page with the glyphs coloured, for a control that draws
# with its font's own colours (the name field: dark text on a light field).
#   ink_font.sh SOURCE.fnt OUTPUT.fnt COLOUR
set -euo pipefail
src=$1 out=$2 colour=$3
src_page=$(basename "${src%.fnt}").png
out_page=$(basename "${out%.fnt}").png
convert "$(dirname "$src")/$src_page" -fill "$colour" -colorize 100 "PNG32:$(dirname "$out")/$out_page"
sed "s/file=\"$src_page\"/file=\"$out_page\"/" "$src" > "$out"
