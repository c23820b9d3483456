#!/usr/bin/env bash
# Runs one probe scenario in Wine's shell desktop on an X server of its own.
#   run-e2e.sh SCENARIO PROBE TESTBUILD GAME ARTIFACTS WINEPREFIX
set -euo pipefail
scenario=$1 probe=$2 testbuild=$3 game=$4 artifacts=$5
export WINEPREFIX=$6 WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mkdir -p "$artifacts"
work=$(mktemp -d /tmp/punitama-e2e.XXXXXX)
xvfb=""
cleanup() {
  wineserver -k 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$here/../harness/wine-prefix.sh" "$WINEPREFIX"

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")

win() { echo "Z:${1//\//\\}"; }
report=$work/report.txt
case $scenario in
  keys) args=(keys "$(win "$report")" "$(win "$testbuild")" "$(win "$game")" "$(win "$work/trace.txt")" "$(win "$work")") ;;
  hatch) args=(hatch "$(win "$report")" "$(win "$testbuild")" "$(win "$work/trace.txt")" "$(win "$work")") ;;
esac
# The game and the probe must share the named desktop; "shell" gives it Wine's taskbar.
(cd "$work" && wine explorer /desktop=shell,1024x700 "$(win "$probe")" "${args[@]}" >/dev/null 2>&1 &)

deadline=$((SECONDS + 240))
while [ $SECONDS -lt $deadline ]; do
  if [ -f "$work/taskbar-ready" ] && [ ! -f "$work/taskbar-done" ]; then
    import -display "$DISPLAY" -window root "$work/root.png"
    convert "$work/root.png" -crop 1024x40+0+660 +repage "$artifacts/win32-taskbar.png"
    cp "$work/root.png" "$artifacts/win32-desktop-keys.png"
    touch "$work/taskbar-done"
  fi
  grep -q '^result ' "$report" 2>/dev/null && break
  sleep 0.1
done
for bmp in "$work"/*.bmp; do
  [ -f "$bmp" ] && convert "$bmp" -alpha off "$artifacts/win32-$(basename "${bmp%.bmp}").png"
done
cat "$report" 2>/dev/null || echo "no report from the probe"
grep -q '^result pass' "$report" 2>/dev/null
