#!/usr/bin/env bash
# A whole game of the Win32 test build under Wine with four test tones of
# distinct pitch as its cues, played through winmm -> winepulse into a
# PulseAudio null sink and recorded from its monitor. The probe presses Z, Z,
# X in a loop. What is heard, stretch by stretch, must be the trace's cues in
# the trace's order and at the trace's times (every request, select, enter
# and the hatch, save a cue cut off before it could sound); a select during
# the enter's tone cuts it short; the hatch tone is heard last, whole.
set -euo pipefail
build=$(realpath "$1")
track=$2
. "$(dirname "$0")/common.sh"
harness_x
harness_wine
tmp=$harness_tmp
mkdir "$tmp/play"
"$(dirname "$0")/../harness/make-tones.sh" "$tmp/play" 0.6 0.5
harness_sound sink
harness_record "$tmp/heard.raw"
trace=$tmp/trace.txt
out=$tmp/probe.txt
(cd "$tmp/play" && harness_wine_desktop 150 "$(harness_winpath "$build/tests/harness/probe.exe")" hatch-play \
  "$(harness_winpath "$out")" 120000 "$(harness_winpath "$build/app/win32/punitama-testbuild.exe")" --seed 3 \
  --tick-ms 10 --trace "$(harness_winpath "$trace")") || true
harness_record_stop
cat "$out"
"$track" "$tmp/heard.raw" >"$tmp/tones.txt"
echo "cues started: $(grep -cE '^[0-9]+ cue ' "$trace"); tones heard: $(wc -l <"$tmp/tones.txt")"
fail=0
grep -qx 'exit 0' "$out" || { echo "FAIL: no exit 0"; fail=1; }
checker=$build/host/tests/harness/trace_check
"$checker" game "$trace" --hatch || fail=1
for n in 1 2 3 4; do
  grep -qE "^[0-9]+ cue ptsound$n.wav" "$trace" || { echo "FAIL: cue $n never started"; fail=1; }
done
# Heard in order and in time, judged cue by cue from the trace's times: how
# many requests happen to rise just after a key, and so how many cues are cut
# off, depends on the machine, not on the game. Wine's sound path takes about
# 60 ms from call to sound, more on a busy machine: a cue cut off within
# 250 ms may go unheard, and that delay wanders by up to 100 ms.
"$checker" heard "$trace" "$tmp/tones.txt" --tone-ms 600 --audible-ms 250 --jitter-ms 100 || fail=1
reliability_finish "$fail" "$build"
