#!/usr/bin/env bash
# Ten thousand random key-downs from the whole keyboard (every virtual-key
# code but Esc, key repeats, Shift held and Caps Lock on for stretches) sent
# with SendInput to the real window of the Win32 test build. After every key
# the live caption must name the command the keys so far have selected; the
# trace must show every tick's frame as the request's own, alternating, on
# both icons; Esc at the end gives exit 0 and no Wine process is left.
set -euo pipefail
build=$(realpath "$1")
. "$(dirname "$0")/common.sh"
harness_x
harness_wine
trace=$harness_tmp/trace.txt
out=$harness_tmp/probe.txt
harness_wine_desktop 200 "$(harness_winpath "$build/tests/harness/probe.exe")" flood "$(harness_winpath "$out")" 10000 11 \
  "$(harness_winpath "$build/app/win32/punitama-testbuild.exe")" --seed 5 --tick-ms 100 --trace "$(harness_winpath "$trace")" || true
timeout 30 wineserver -w || true
# The trace is written in text mode: CRLF line ends.
[ -f "$trace" ] && sed -i 's/\r$//' "$trace"
grep -v '^mismatch' "$out"
grep '^mismatch' "$out" | head -5 || true
fail=0
grep -qx 'foreground 1' "$out" || { echo "FAIL: the window did not become the foreground window"; fail=1; }
grep -q '^keys 10000 .* mismatches 0 ' "$out" || { echo "FAIL: the caption did not follow the keys"; fail=1; }
grep -qx 'exit 0' "$out" || { echo "FAIL: no exit 0 after Esc"; fail=1; }
grep -q '^messagebox' "$trace" && { echo "FAIL: the egg hatched during the flood"; fail=1; }
awk '$1=="tick" {
       n=$2; k=$4; r=$6
       if (r < 0 || r > 4 || (k != 2*r && k != 2*r+1) || k % 2 != (n-1) % 2 || $9 != k || $12 != k) {
         print "FAIL: bad frame: " $0; bad=1 }
       ticks++ }
     $1=="caption" { captions++ }
     END { printf "%d ticks, %d captions set\n", ticks, captions; exit bad || ticks < 20 }' "$trace" || fail=1
reliability_finish "$fail" "$build" "${2:-}"
