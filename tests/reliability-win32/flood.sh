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
# With this seed four requests rise in the first 40 ticks (8 s at 200 ms),
# and the egg cannot hatch before tick 752, 150 s in, later than the run's
# time limit however slow a busy machine makes the flood (72 s at the
# slowest seen, on two loaded cores). The ticks are short enough that the
# quickest flood seen (5.4 s) still holds the 20 ticks the checker asks for.
harness_wine_desktop 140 "$(harness_winpath "$build/tests/harness/probe.exe")" flood "$(harness_winpath "$out")" 10000 11 \
  "$(harness_winpath "$build/app/win32/punitama-testbuild.exe")" --seed 163 --tick-ms 200 --trace "$(harness_winpath "$trace")" || true
grep -v '^mismatch' "$out"
grep '^mismatch' "$out" | head -5 || true
fail=0
grep -qx 'foreground 1' "$out" || { echo "FAIL: the window did not become the foreground window"; fail=1; }
grep -q '^keys 10000 .* mismatches 0 ' "$out" || { echo "FAIL: the caption did not follow the keys"; fail=1; }
grep -qx 'exit 0' "$out" || { echo "FAIL: no exit 0 after Esc"; fail=1; }
# The game's rules from the trace, with the host build's checker:
# every key's cue and caption, every tick's frame on both icons, no hatch.
"$build/host/tests/harness/trace_check" game "$trace" --min-ticks 20 --min-keys 10000 || fail=1
reliability_finish "$fail" "$build" "${2:-}"
