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
. "$repo/tools/bench/win32/desktop.sh"
desktop_start "$build/reliability-win32/prefix-faults-$case"
play=$desktop_tmp/play
mkdir "$play"
pulse_pid=
stop_pulse() {
  if [ -n "$pulse_pid" ]; then kill "$pulse_pid" 2>/dev/null; wait "$pulse_pid" 2>/dev/null || true; fi
  desktop_cleanup
}
trap stop_pulse EXIT
case $case in
  missing) ;;
  garbage)
    echo "not a sound at all" >"$play/ptsound1.wav"
    : >"$play/ptsound2.wav"
    printf 'RIFF\x24\x00\x00\x00WAVEfmt ' >"$play/ptsound3.wav"
    mkdir "$play/ptsound4.wav" ;;
  noserver)
    cp "$repo"/assets/sounds/ptsound[1-4].wav "$play/" 2>/dev/null ||
      for n in 1 2 3 4; do sox -n -r 22050 -b 16 -c 1 "$play/ptsound$n.wav" synth 0.2 sine $((300 * n)); done ;;
  *) echo "unknown case $case"; exit 2 ;;
esac
if [ "$case" != noserver ]; then
  # A sound server that works, so only the files are at fault.
  export XDG_RUNTIME_DIR=$desktop_tmp/run
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  env -u WINEPREFIX DBUS_SESSION_BUS_ADDRESS=disabled: pulseaudio -n --daemonize=no --exit-idle-time=-1 --load=module-native-protocol-unix \
    --load="module-null-sink sink_name=test" >/dev/null 2>&1 &
  pulse_pid=$!
  for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/pulse/native" ] && break; sleep 0.05; done
else
  export XDG_RUNTIME_DIR=$desktop_tmp/nothing PULSE_SERVER=unix:$desktop_tmp/no-such-socket
fi
trace=$desktop_tmp/trace.txt
out=$desktop_tmp/probe.txt
# Plain wine: the probe and the game share the default desktop, and whatever
# either prints reaches us.
(cd "$play" && timeout 120 wine "$build/tools/bench/win32/probe.exe" hatch "$(winpath "$out")" 90000 \
   "$(winpath "$build/app/win32/punitama-testbuild.exe")" --seed 3 --tick-ms 10 --trace "$(winpath "$trace")") \
  >"$desktop_tmp/printed.txt" 2>&1 || true
timeout 30 wineserver -w || true
cat "$out"
fail=0
grep -qx 'exit 0' "$out" || { echo "FAIL: no exit 0"; fail=1; }
grep -qx 'boxes 1' "$out" || { echo "FAIL: not exactly one hatch box"; fail=1; }
grep -qx 'mainform 0' "$out" || { echo "FAIL: mainForm still there at the birth window"; fail=1; }
# The game's rules from the trace, with the host checker of the Linux build:
# ten requests, one hatch in its order with the hatch cue once, the birth window.
"$build/../linux/tests/harness/trace_check" game "$trace" --hatch || fail=1
if [ -s "$desktop_tmp/printed.txt" ]; then echo "FAIL: printed:"; head -20 "$desktop_tmp/printed.txt"; fail=1; fi
# Nothing waits: the ticks keep their pace while the cues fail, and the birth
# window follows the answered box (Wine takes about 2 s to build it, sound or no
# sound, so the bound is loose).
ticks=$(grep -c '^[0-9]* tick ' "$trace" || true)
awk -v ms="$(awk '$1=="box"{print $2}' "$out")" -v n="$ticks" \
  'BEGIN{p=ms/n; printf "%d ticks to the box, %.1f ms a tick\n", n, p; exit !(p < 40)}' ||
  { echo "FAIL: ticks slowed down"; fail=1; }
awk '$1=="birth"{exit !($2 < 5000)}' "$out" || { echo "FAIL: the birth window came late"; fail=1; }
desktop_finish "$fail" "$build" "${2:-}"
