#!/usr/bin/env bash
# A whole game of the Win32 test build, run to the birth window, while the
# sound cues cannot play: CASE is "missing" (no cue files), "garbage" (each of
# the four files replaced by something that is not a WAV: text, an empty file,
# a cut-off RIFF header, a directory) or "noserver" (real cues, no sound
# server). The game must hatch, print nothing, and keep its tick pace; the box
# is answered, the birth window closed, exit 0, no Wine process left behind.
set -euo pipefail
build=$(realpath "$1")
case=$2
repo=$(cd "$(dirname "$0")/../.." && pwd)
. "$(dirname "$0")/common.sh"
harness_x
harness_wine
play=$harness_tmp/play
mkdir "$play"
case $case in
  missing) ;;
  garbage)
    echo "not a sound at all" >"$play/ptsound1.wav"
    : >"$play/ptsound2.wav"
    printf 'RIFF\x24\x00\x00\x00WAVEfmt ' >"$play/ptsound3.wav"
    mkdir "$play/ptsound4.wav" ;;
  noserver)
    cp "$repo"/assets/sounds/ptsound[1-4].wav "$play/" 2>/dev/null || "$repo/tests/harness/make-tones.sh" "$play" 0.2 ;;
  *) echo "unknown case $case"; exit 2 ;;
esac
if [ "$case" != noserver ]; then
  # A sound server that works, so only the files are at fault.
  harness_sound sink
else
  harness_sound none
fi
trace=$harness_tmp/trace.txt
out=$harness_tmp/probe.txt
# Plain wine: the probe and the game share the default desktop, and whatever
# either prints reaches us.
(cd "$play" && timeout 120 wine "$build/tests/harness/probe.exe" hatch "$(harness_winpath "$out")" 90000 \
   "$(harness_winpath "$build/app/win32/punitama-testbuild.exe")" --seed 3 --tick-ms 10 --trace "$(harness_winpath "$trace")") \
  >"$harness_tmp/printed.txt" 2>&1 || true
timeout 30 wineserver -w || true
cat "$out"
fail=0
grep -qx 'exit 0' "$out" || { echo "FAIL: no exit 0"; fail=1; }
grep -qx 'boxes 1' "$out" || { echo "FAIL: not exactly one hatch box"; fail=1; }
grep -qx 'mainform 0' "$out" || { echo "FAIL: mainForm still there at the birth window"; fail=1; }
# The game's rules from the trace, with the host checker of the Linux build:
# ten requests, one hatch in its order with the hatch cue once, the birth window.
"$build/../linux/tests/harness/trace_check" game "$trace" --hatch || fail=1
if [ -s "$harness_tmp/printed.txt" ]; then echo "FAIL: printed:"; head -20 "$harness_tmp/printed.txt"; fail=1; fi
# Nothing waits: the ticks keep their pace while the cues fail, and the birth
# window follows the answered box (Wine takes about 2 s to build it, sound or no
# sound, so the bound is loose).
"$build/../linux/tests/harness/trace_check" pace "$trace" --max-mean-ms 40 --birth-ms 5000 ||
  { echo "FAIL: something waited"; fail=1; }
reliability_finish "$fail" "$build" "${2:-}"
