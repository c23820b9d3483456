#!/usr/bin/env bash
# A whole game of the Win32 test build, keys and all, through one of the
# sound faults of the harness's table (tests/harness/sound_faults.sh), to the
# birth window: the probe answers the box and closes the birth window; no Wine
# process may be left behind.
#   faults.sh BUILD_DIR TRACE_CHECK CASE...
# Several cases run two at a time, each in a session of its own; every line a
# case prints is headed by its name, and the failed cases are named at the end.
set -euo pipefail
build=$(realpath "$1")
trace_check=$2
if [ $# -gt 3 ]; then
  # Beside one other case the ticks keep the pace they keep alone (a mean of
  # 10 to 12 ms on two busy cores); three at once made it 15 ms, with gaps of
  # 1.7 s while the third Wine started.
  outputs=$(mktemp -d)
  trap 'rm -rf "$outputs"' EXIT
  declare -A case_of status
  running=0
  reap() {
    local pid code=0
    wait -n -p pid || code=$?
    status[${case_of[$pid]}]=$code
    running=$((running - 1))
  }
  for case in "${@:3}"; do
    [ "$running" -lt 2 ] || reap
    setpriv --pdeathsig TERM -- "$0" "$build" "$trace_check" "$case" >"$outputs/$case.txt" 2>&1 &
    case_of[$!]=$case
    running=$((running + 1))
  done
  while [ "$running" -gt 0 ]; do reap; done
  failed=()
  for case in "${@:3}"; do
    sed "s/^/$case: /" "$outputs/$case.txt"
    [ "${status[$case]}" = 0 ] || failed+=("$case")
  done
  [ ${#failed[@]} = 0 ] || { echo "FAIL: sound faults failed: ${failed[*]}"; exit 1; }
  exit 0
fi
case=$3
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/../harness/sound_faults.sh"
# openbox: the probe's keys go as X events to the window that has the focus,
# which a window manager gives to the game's window when it asks.
harness_wine_on openbox
play=$harness_tmp/play
mkdir "$play"
sound_fault "$case" "$play"
trace=$harness_tmp/trace.txt
out=$harness_tmp/probe.txt
# Plain wine, as players run it: whatever the probe or the game prints reaches us.
(cd "$play" && timeout 120 wine "$build/tests/harness/probe.exe" hatch-play "$(harness_winpath "$out")" 90000 \
   "$(harness_winpath "$build/app/win32/punitama-testbuild.exe")" "${sound_fault_game[@]}" \
   --trace "$(harness_winpath "$trace")") >"$harness_tmp/printed.txt" 2>&1 || true
cat "$out"
grep -qx 'boxes 1' "$out" || sound_fault_fail "not exactly one hatch box"
grep -qx 'mainform 0' "$out" || sound_fault_fail "mainForm still there at the birth window"
# Nothing waits: the ticks keep their pace while the cues fail, and the birth
# window follows the answered box (Wine takes about 2 s to build it, sound or no
# sound, so the bound is loose).
sound_fault_verdict "$trace_check" "$trace" "$harness_tmp/printed.txt" "$(sed -n 's/^exit //p' "$out")" \
  --max-mean-ms 40 --birth-ms 5000
reliability_finish "$sound_fault_failed" "$build" "$case"
