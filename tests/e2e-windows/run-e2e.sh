#!/usr/bin/env bash
# Runs one probe scenario in Wine's shell desktop on a session of the harness.
#   run-e2e.sh SCENARIO PROBE TESTBUILD GAME ARTIFACTS     (PUNITAMA_WINEPREFIX: the build tree's prefix)
set -euo pipefail
scenario=$1 probe=$2 testbuild=$3 game=$4 artifacts=$5
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/../harness/session.sh"
mkdir -p "$artifacts"
work=$harness_tmp/work
mkdir "$work"
harness_x
harness_wine

win() { harness_winpath "$1"; }
report=$work/report.txt
case $scenario in
  keys) args=(keys "$(win "$report")" "$(win "$testbuild")" "$(win "$game")" "$(win "$work/trace.txt")" "$(win "$work")") ;;
  hatch) args=(hatch "$(win "$report")" "$(win "$testbuild")" "$(win "$work/trace.txt")" "$(win "$work")") ;;
  *) echo "no such scenario: $scenario"; exit 2 ;;
esac
# The game and the probe must share the named desktop.
(cd "$work" && harness_wine_desktop 250 "$(win "$probe")" "${args[@]}") &
desktop=$!

deadline=$((SECONDS + 240))
while [ $SECONDS -lt $deadline ]; do
  if [ -f "$work/taskbar-ready" ] && [ ! -f "$work/taskbar-done" ]; then
    import -display "$DISPLAY" -window root "$work/root.png"
    convert "$work/root.png" -crop 1024x40+0+660 +repage "$artifacts/win32-taskbar.png"
    cp "$work/root.png" "$artifacts/win32-desktop-keys.png"
    touch "$work/taskbar-done"
  fi
  grep -q '^result ' "$report" 2>/dev/null && break
  kill -0 $desktop 2>/dev/null || { sleep 0.5; break; }
  sleep 0.1
done
for bmp in "$work"/*.bmp; do
  [ -f "$bmp" ] && convert "$bmp" -alpha off "$artifacts/win32-$(basename "${bmp%.bmp}").png"
done
if [ -f "$report" ]; then
  cat "$report"
else
  echo "FAIL: no report from the probe; expected one at $report"
fi
grep -q '^result ' "$report" 2>/dev/null || echo "FAIL: the probe's report has no result line: it did not finish within 240 s"
grep -q '^result pass' "$report" 2>/dev/null
