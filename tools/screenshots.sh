#!/usr/bin/env bash
# The README's pictures, cut from the screenshots the desktop tests leave in
# artifacts/ and enlarged without smoothing, so each pixel stays sharp:
#   docs/linux-taskbar.png        tint2's panel with the game's button (icon and caption)
#   docs/linux-birth-window.png   the birth window on openbox
#   docs/win32-taskbar.png        Wine's taskbar with a command's caption
#   tools/screenshots.sh ARTIFACTS_DIR DOCS_DIR
set -euo pipefail
artifacts=$1 docs=$2
mkdir -p "$docs"

need() {
  local file=$artifacts/$1 size=$2
  [ -f "$file" ] || { echo "screenshots: no $file; the desktop tests leave it" >&2; exit 1; }
  [ "$(identify -format '%wx%h' "$file")" = "$size" ] ||
    { echo "screenshots: $file is not $size; the tests' desktop has changed, so must the cuts here" >&2; exit 1; }
}
need linux-taskbar.png 1024x768
need linux-birth-window.png 1024x768
need win32-taskbar.png 1024x40

# No date chunks (-define below): the same screenshot gives the same file.
enlarge=(-filter point -resize)

# tint2 on the Linux test desktop: a 32-pixel panel along the bottom of the
# 1024 x 768 screen; the desktop name, then the game's button.
convert "$artifacts/linux-taskbar.png" -crop 280x34+0+734 +repage "${enlarge[@]}" 300% \
  -strip -define png:exclude-chunks=date,time "PNG24:$docs/linux-taskbar.png"
# The birth window is the only thing on the black desktop above the panel.
convert "$artifacts/linux-birth-window.png" -crop 1024x728+0+0 +repage -trim +repage \
  -bordercolor black -border 8 "${enlarge[@]}" 200% \
  -strip -define png:exclude-chunks=date,time "PNG24:$docs/linux-birth-window.png"
# The Wine test's strip: desktop above, then the taskbar with Start and the game's button.
convert "$artifacts/win32-taskbar.png" -crop 250x26+0+14 +repage "${enlarge[@]}" 300% \
  -strip -define png:exclude-chunks=date,time "PNG24:$docs/win32-taskbar.png"

for png in linux-taskbar linux-birth-window win32-taskbar; do
  colours=$(identify -format '%k' "$docs/$png.png")
  [ "$colours" -gt 8 ] || { echo "screenshots: $docs/$png.png is nearly blank ($colours colours)" >&2; exit 1; }
  echo "$docs/$png.png $(identify -format '%wx%h' "$docs/$png.png")"
done
