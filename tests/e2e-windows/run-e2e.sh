#!/usr/bin/env bash
# Runs one probe scenario in Wine's shell desktop on a session of the harness,
# then the harness's checker over the trace of every game the probe played.
#   run-e2e.sh SCENARIO PROBE TESTBUILD GAME ARTIFACTS TRACE_CHECK
#   (PUNITAMA_WINEPREFIX: the build tree's prefix)
set -euo pipefail
scenario=$1 probe=$2 testbuild=$3 game=$4 artifacts=$5 trace_check=$6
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
outside=""
while [ $SECONDS -lt $deadline ]; do
  if [ -f "$work/empty-ready" ] && [ ! -f "$work/empty-done" ]; then
    # The taskbar window exists before Wine has painted the screen, which is
    # black until then: the shot waits for the desktop to show (at most 8 s).
    top=$(tr -d '\r\n' <"$work/empty-ready")
    for _ in $(seq 40); do
      import -display "$DISPLAY" -window root "$work/empty.png"
      [ "$(convert "$work/empty.png[1024x${top}+0+0]" -format '%[fx:minima>0]' info: 2>/dev/null)" = 1 ] && break
      sleep 0.2
    done
    touch "$work/empty-done"
  fi
  if [ -f "$work/taskbar-ready" ] && [ ! -f "$work/taskbar-done" ]; then
    import -display "$DISPLAY" -window root "$work/root.png"
    convert "$work/root.png" -crop 1024x40+0+660 +repage "$artifacts/win32-taskbar.png"
    cp "$work/root.png" "$artifacts/win32-desktop-keys.png"
    touch "$work/taskbar-done"
    # The same screen without the game: nothing may differ above the taskbar.
    if [ -f "$work/empty.png" ]; then
      top=$(tr -d '\r\n' <"$work/empty-ready")
      outside=$(compare -metric AE "$work/empty.png[1024x${top}+0+0]" "$work/root.png[1024x${top}+0+0]" null: 2>&1 || true)
    fi
  fi
  grep -q '^result ' "$report" 2>/dev/null && break
  kill -0 $desktop 2>/dev/null || break
  sleep 0.1
done
for bmp in "$work"/*.bmp; do
  # A window gone before its shot leaves an empty one: the report says why.
  [ -f "$bmp" ] || continue
  convert "$bmp" -alpha off "$artifacts/win32-$(basename "${bmp%.bmp}").png" 2>/dev/null ||
    echo "the shot $(basename "$bmp") holds no picture"
done
if [ -f "$report" ]; then
  cat "$report"
else
  echo "FAIL: no report from the probe; expected one at $report"
fi
grep -q '^result ' "$report" 2>/dev/null || echo "FAIL: the probe's report has no result line: it did not finish within 240 s"
status=0
# The game's rules, and what the window read back after each change: each
# whole game of the hatch scenario to the birth window.
traces=("$work"/trace*.txt)
options=(--read-back)
[ "$scenario" = hatch ] && options+=(--hatch)
[ -f "${traces[0]}" ] || { echo "FAIL: the probe's games left no trace"; status=1; }
for trace in "${traces[@]}"; do
  [ -f "$trace" ] || continue
  if "$trace_check" game "$trace" "${options[@]}" >"$work/check.txt" 2>&1; then
    echo "ok the trace $(basename "$trace") keeps the game's rules: $(cat "$work/check.txt")"
  else
    echo "FAIL the trace $(basename "$trace") breaks the game's rules:"
    cat "$work/check.txt"
    status=1
  fi
done
if [ "$scenario" = keys ]; then
  if [ "$outside" = 0 ]; then
    echo "ok nothing of the game shows above Wine's taskbar: the screen is the same as without it"
  else
    echo "FAIL above Wine's taskbar the screen with the game differs from the one without it: ${outside:-not compared} pixels"
    status=1
  fi
fi
if grep -q '^result pass' "$report" 2>/dev/null && [ $status = 0 ]; then exit 0; fi
# The session's folder goes with it: the failure is read from what it holds.
kept=$artifacts/win32-e2e-$scenario-work
rm -rf "$kept"
cp -r "$work" "$kept"
echo "the session's work folder (trace, report, screenshots) is kept in $kept"
exit 1
