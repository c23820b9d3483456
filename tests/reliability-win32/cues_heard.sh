#!/usr/bin/env bash
# A whole game of the Win32 test build under Wine with four test tones of
# distinct pitch as its cues, played through winmm -> winepulse into a
# PulseAudio null sink and recorded from its monitor. The probe presses Z, Z,
# X in a loop. What is heard, stretch by stretch, must be the trace's cues in
# the trace's order (every request, select, enter and the hatch, save a cue
# cut off before it could sound); a select
# during the enter's tone cuts it short; the hatch tone is heard last, whole.
set -euo pipefail
build=$(realpath "$1")
repo=$(cd "$(dirname "$0")/../.." && pwd)
. "$repo/tools/bench/win32/desktop.sh"
desktop_start "$build/reliability-win32/prefix-cues"
tmp=$desktop_tmp
pulse_pid=
rec_pid=
stop_all() {
  [ -n "$rec_pid" ] && kill "$rec_pid" 2>/dev/null
  if [ -n "$pulse_pid" ]; then kill "$pulse_pid" 2>/dev/null; wait "$pulse_pid" 2>/dev/null || true; fi
  desktop_cleanup
}
trap stop_all EXIT
mkdir "$tmp/play"
for n in 1 2 3 4; do
  sox -n -r 22050 -b 16 -c 1 "$tmp/play/ptsound$n.wav" synth 0.6 sine $((400 * n)) vol 0.5
done
export XDG_RUNTIME_DIR=$tmp/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
env -u WINEPREFIX DBUS_SESSION_BUS_ADDRESS=disabled: pulseaudio -n --daemonize=no --exit-idle-time=-1 \
  --load=module-native-protocol-unix --load="module-null-sink sink_name=test" >/dev/null 2>&1 &
pulse_pid=$!
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/pulse/native" ] && break; sleep 0.05; done
env -u WINEPREFIX parec -d test.monitor --raw --format=s16le --rate=22050 --channels=1 \
  --latency-msec=20 --process-time-msec=10 >"$tmp/heard.raw" &
rec_pid=$!
for _ in $(seq 200); do [ "$(stat -c %s "$tmp/heard.raw")" -ge 4410 ] && break; sleep 0.02; done
trace=$tmp/trace.txt
out=$tmp/probe.txt
(cd "$tmp/play" && desktop_run 150 "$(winpath "$build/tools/bench/win32/probe.exe")" hatch-play "$(winpath "$out")" \
  120000 "$(winpath "$build/app/win32/punitama-testbuild.exe")" --seed 3 --tick-ms 10 --trace "$(winpath "$trace")") || true
sleep 1
kill "$rec_pid" 2>/dev/null || true
wait "$rec_pid" 2>/dev/null || true
rec_pid=
timeout 30 wineserver -w || true
cat "$out"
(cd "$tmp" && timeout 60 wine "$(winpath "$build/tests/reliability-win32/tone-segments.exe")" heard.raw 22050) \
  | tr -d '\r' >"$tmp/segments.txt"
collapse() { awk '$1!=last{print $1} {last=$1}'; }
grep -E '^[0-9]+ cue ' "$trace" | sed -E 's/^[0-9]+ cue ptsound([1-4])\.wav.*/\1/' | collapse >"$tmp/called.txt"
awk '{print $4}' "$tmp/segments.txt" | collapse >"$tmp/heard.txt"
echo "cues started: $(grep -cE '^[0-9]+ cue ' "$trace"); stretches heard: $(wc -l <"$tmp/segments.txt")"
fail=0
grep -qx 'exit 0' "$out" || { echo "FAIL: no exit 0"; fail=1; }
"$build/../linux/tests/harness/trace_check" game "$trace" --hatch || fail=1
# Heard in order: every stretch heard is the next cue started. A cue may go
# unheard only when a later cue cut it off before Wine's sound path (about
# 60 ms from call to sound) made it audible; never the hatch, never many.
awk 'NR==FNR {heard[h++]=$1; next}
     { called[c++]=$1 }
     END {
       j = 0; last = ""
       for (i = 0; i < c; i++) {
         if (j < h && called[i] == heard[j]) { last = heard[j++]; continue }
         if (called[i] == last) continue
         if (i == c - 1 || called[i] == 2) { print "FAIL: cue " called[i] " (started " i + 1 "th) never heard"; bad = 1 }
         unheard++
       }
       if (j < h) { print "FAIL: heard cue " heard[j] " (stretch " j + 1 ") out of order"; bad = 1 }
       printf "cues in order: %d of %d heard, %d cut off before they sounded\n", c - unheard, c, unheard
       if (unheard * 4 > c) { print "FAIL: too many cues unheard"; bad = 1 }
       exit bad
     }' "$tmp/heard.txt" "$tmp/called.txt" || fail=1
for n in 1 2 3 4; do
  grep -qE "^[0-9]+ cue ptsound$n.wav" "$trace" || { echo "FAIL: cue $n never started"; fail=1; }
done
# The enter's tone (600 ms long) cut short by the next select.
awk 'prev==3 && $4==4 && plen < 500 {cut++} {prev=$4; plen=$3}
     END {printf "enter tones cut short by a select: %d\n", cut; exit !(cut > 0)}' "$tmp/segments.txt" ||
  { echo "FAIL: no select cut a sounding cue short"; fail=1; }
tail -1 "$tmp/segments.txt" | awk '{exit !($4==2 && $3 >= 540)}' ||
  { echo "FAIL: the hatch tone is not the last, whole"; tail -3 "$tmp/segments.txt"; fail=1; }
desktop_finish "$fail" "$build" "${2:-}"
