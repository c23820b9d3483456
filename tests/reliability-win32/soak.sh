#!/usr/bin/env bash
# TICKS ticks of the real Win32 window with requests, selects and enters all
# the way: after WARMUP ticks the floor of resident memory may rise by less
# than 1 % over its twenty samples (tests/harness/growth.sh), the GDI objects,
# icons and windows not at all; the run ends with exit 0 and
# leaves no Wine process behind. DRIVER is Wine's graphics driver: x11 (on
# the Xvfb, the whole path to the X server) or null (Wine's own window system
# only, about four times faster: each WM_SETICON on x11 costs 0.5 to 1 ms).
# The x11 desktop has no taskbar, which would redraw its button at every tick.
#   soak.sh BUILD DRIVER TICKS WARMUP
# SOAK_LEAK_BYTES=N plants a leak of N bytes a tick, which the soak must catch.
set -euo pipefail
build=$(realpath "$1")
driver=$2 ticks=$3 warmup=$4
. "$(dirname "$0")/common.sh"
if [ "$driver" = null ]; then
  harness_wine null
else
  harness_x
  harness_wine
fi
report=$harness_tmp/soak.txt
run=(timeout 580 wine)
[ "$driver" = x11 ] && run=(harness_wine_desktop --no-taskbar 580)
"${run[@]}" "$(harness_winpath "$build/tests/harness/probe.exe")" run "$(harness_winpath "$harness_tmp/run.txt")" 570000 \
  "$(harness_winpath "$build/tests/reliability-win32/punitama-soak.exe")" "$(harness_winpath "$report")" "$ticks" "$warmup" 7 "${SOAK_LEAK_BYTES:-0}" \
  >/dev/null 2>&1 || true
cat "$report"
fail=0
grep -qx 'exit 0' "$harness_tmp/run.txt" || { echo "FAIL: exit status: $(cat "$harness_tmp/run.txt")"; fail=1; }
grep -qx 'ended' "$report" || { echo "FAIL: the run did not reach $ticks ticks"; fail=1; }
first=$(grep "^census $warmup " "$report" || true)
last=$(grep "^census $ticks " "$report" || true)
field() { awk -v k="$2" '{for(i=1;i<NF;i++) if($i==k) print $(i+1)}' <<<"$1"; }
if [ -n "$first" ] && [ -n "$last" ]; then
  for k in gdi icons windows gui-gdi gui-user; do
    if [ "$(field "$first" $k)" != "$(field "$last" $k)" ]; then
      echo "FAIL: $k grew from $(field "$first" $k) to $(field "$last" $k)"; fail=1
    fi
  done
  grep '^census ' "$report" | awk -v w="$warmup" '$2 >= w { for (i = 3; i < NF; i++) if ($i == "resident") print $(i + 1) }' |
    "$harness_dir/growth.sh" 1 || { echo "FAIL: resident memory grew by 1 % or more"; fail=1; }
  [ "$(field "$last" icons)" -ge 11 ] || { echo "FAIL: fewer than the eleven icons counted"; fail=1; }
  [ "$(field "$last" requests)" -ge $((ticks / 200)) ] || { echo "FAIL: too few requests raised"; fail=1; }
  [ "$(field "$last" enters)" -ge $((ticks / 200)) ] || { echo "FAIL: too few commands entered"; fail=1; }
  [ "$(field "$last" hatches)" = 0 ] || { echo "FAIL: the egg hatched"; fail=1; }
else
  echo "FAIL: no census"; fail=1
fi
stray=$(harness_wine_leftovers)
[ -z "$stray" ] || { echo "FAIL: Wine processes left: $stray"; fail=1; }
# What the failed run wrote, kept for a look.
if [ $fail != 0 ]; then
  keep=$build/reliability-win32/failed-$(basename "$0" .sh)-$driver
  rm -rf "$keep" && mkdir -p "$keep" && cp "$harness_tmp"/*.txt "$keep"/ 2>/dev/null || true
  echo "kept in $keep"
fi
exit $fail
