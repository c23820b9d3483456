#!/usr/bin/env bash
# Runs a Qt test on the session's X server with Xft.dpi set as a desktop's
# settings would set it, expecting the scale that dpi gives.
#   xft_dpi.sh DPI TEST
set -euo pipefail
dpi=${1:?usage: xft_dpi.sh DPI TEST}
test=${2:?usage: xft_dpi.sh DPI TEST}
echo "Xft.dpi: $dpi" | xrdb -merge
xrdb -query | grep -qx "Xft.dpi:	$dpi" || { echo "xft_dpi: Xft.dpi did not take" >&2; exit 1; }
scale=$(awk -v dpi="$dpi" 'BEGIN { print dpi / 96 }')
QT_QPA_PLATFORM=xcb PUNITAMA_EXPECT_SCALE=$scale exec "$test"
