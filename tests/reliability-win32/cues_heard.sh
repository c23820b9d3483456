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
sleep 1
harness_record_stop
timeout 30 wineserver -w || true
cat "$out"
"$track" --segments "$tmp/heard.raw" >"$tmp/segments.txt"
echo "cues started: $(grep -cE '^[0-9]+ cue ' "$trace"); stretches heard: $(wc -l <"$tmp/segments.txt")"
fail=0
grep -qx 'exit 0' "$out" || { echo "FAIL: no exit 0"; fail=1; }
"$build/../linux/tests/harness/trace_check" game "$trace" --hatch || fail=1
# Heard in order and in time. A cue may go unheard only when the next one cut
# it off before Wine's sound path (about 60 ms from call to sound, more on a
# busy machine) made it audible; never the hatch. Judged cue by cue from the
# trace's times: how many requests happen to rise just after a key, and so
# how many cues are cut off, depends on the machine, not on the game.
grep -E '^[0-9]+ cue ' "$trace" | sed -E 's/^([0-9]+) cue ptsound([1-4])\.wav.*/\1 \2/' >"$tmp/calls.txt"
awk -v audible_ms=250 -v early_ms=100 -f "$(dirname "$0")/cues_in_time.awk" "$tmp/calls.txt" "$tmp/segments.txt" ||
  fail=1
for n in 1 2 3 4; do
  grep -qE "^[0-9]+ cue ptsound$n.wav" "$trace" || { echo "FAIL: cue $n never started"; fail=1; }
done
# The enter's tone (600 ms long) cut short by the next select.
awk 'prev==3 && $4==4 && plen < 500 {cut++} {prev=$4; plen=$3}
     END {printf "enter tones cut short by a select: %d\n", cut; exit !(cut > 0)}' "$tmp/segments.txt" ||
  { echo "FAIL: no select cut a sounding cue short"; fail=1; }
tail -1 "$tmp/segments.txt" | awk '{exit !($4==2 && $3 >= 540)}' ||
  { echo "FAIL: the hatch tone is not the last, whole"; tail -3 "$tmp/segments.txt"; fail=1; }
reliability_finish "$fail" "$build"
