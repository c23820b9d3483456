#!/usr/bin/env bash
# Start-up, again and again: the Win32 test build started STARTS times in a
# row in one Wine shell desktop session, as the benchmark starts it. Each
# start must show its window, trace ticks of Timer1 within the hold and end
# with exit 0 on Esc. A start that hangs once its window is up (no tick ever
# comes) fails the run, with the starts that hung named.
#   starts.sh BUILD STARTS
set -euo pipefail
build=$(realpath "$1")
starts=$2
. "$(dirname "$0")/common.sh"
harness_x
harness_wine
harness_sound sink
# Cues may be asked for during the hold: the game starts in its sounds' folder.
cd "$(dirname "$0")/../../assets/sounds"
probe=$(harness_winpath "$build/tests/harness/probe.exe")
game=$(harness_winpath "$build/app/win32/punitama-testbuild.exe")
fail=0 hung=()
for start in $(seq "$starts"); do
  out=$harness_tmp/start-$start.txt trace=$harness_tmp/trace-$start.txt
  # 50 ms ticks held for 2 s: some 40 are due; a start that works shows a
  # handful even on a machine under load.
  harness_wine_desktop 60 "$probe" hold "$(harness_winpath "$out")" 2000 "$game" --seed "$start" --tick-ms 50 \
    --trace "$(harness_winpath "$trace")" || true
  ticks=$(grep -c ' tick ' "$trace" 2>/dev/null || true)
  echo "start $start: ${ticks:-0} ticks; probe: $(tr '\n' ' ' <"$out" 2>/dev/null)"
  if ! grep -q '^ready ' "$out" 2>/dev/null; then
    echo "FAIL: start $start: no window"; fail=1
  elif [ "${ticks:-0}" -lt 3 ]; then
    hung+=("$start")
  fi
  grep -qx 'exit 0' "$out" 2>/dev/null || { echo "FAIL: start $start: no exit 0 after Esc"; fail=1; }
done
[ ${#hung[@]} = 0 ] || { echo "FAIL: no ticks after the window showed, starts: ${hung[*]}"; fail=1; }
reliability_finish "$fail" "$build"
