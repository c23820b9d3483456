#!/usr/bin/env bash
# Writes a contact sheet of all 31 images of the picture set, enlarged without
# smoothing (icons 8x, pictures 4x), each labelled with its index and kind,
# then the five command glyphs, every size of each 4x side by side.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
out=${1:-$root/artifacts/contact-sheet.png}
mkdir -p "$(dirname "$out")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tiles=()
tile() {  # file label
  local name
  name=$work/$(printf '%02d' ${#tiles[@]}).png
  # Icons sit on a checkerboard so their transparent ground shows.
  convert -size 256x256 pattern:checkerboard -fill '#d8d8d8' -colorize 30 \
    \( "$1" -filter point -resize 256x256 \) -compose over -composite "$name"
  tiles+=(-label "$2" "$name")
}
tile "$root/assets/icons/emblem.ico" "emblem"
for k in $(seq 0 9); do
  tile "$root/assets/icons/egg_icon_$k.ico" "EggIcon($k) t=$((k / 2)) $([ $((k % 2)) -eq 0 ] && echo large || echo small)"
done
for i in $(seq 0 19); do
  nn=$(printf '%02d' "$i")
  palette=$(awk -v nn="$nn" '$1 == nn { print $2 }' "$root/assets/src/pictures.txt")
  tile "$root/assets/pictures/egg_$nn.gif" "Egg($i) palette $palette"
done
# The glyph files hold 16, 20, 24, 28 and 32 in that order.
glyph_tile() {  # file label
  local name parts=() n
  name=$work/$(printf '%02d' ${#tiles[@]}).png
  for n in 0 1 2 3 4; do
    convert -size 128x128 pattern:checkerboard -fill '#d8d8d8' -colorize 30 \
      \( "$1[$n]" -filter point -resize 400% \) -gravity center -compose over -composite "$work/part$n.png"
    parts+=("$work/part$n.png")
  done
  convert "${parts[@]}" -background '#f0f0f0' -splice 4x0 +append "$name"
  tiles+=(-label "$2" "$name")
}
command=0
for name in warm water walk sing stroke; do
  command=$((command + 1))
  glyph_tile "$root/assets/icons/glyph_$name.ico" "glyph $command $name 16/20/24/28/32"
done
montage "${tiles[@]}" -tile 6x -geometry +8+8 -pointsize 18 -background '#f0f0f0' "$out"
echo "contact sheet: $out"
