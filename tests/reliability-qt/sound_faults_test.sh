#!/usr/bin/env bash
# A whole game of the Linux test build, keys and all, through one of the
# sound faults of the harness's table (tests/harness/sound_faults.sh), to the
# birth window, which the probe closes as a window manager would.
#   sound_faults_test.sh BUILD_DIR CASE
. "$(dirname "$0")/common.sh"
. "$here_reliability/../harness/sound_faults.sh"
reliability_setup "$1"
case=$2
harness_wm openbox || fail "no desktop"
cd "$work"
sound_fault "$case" "$work" || fail "no $case case"
harness_spawn game "$testbuild" "${sound_fault_game[@]}" --trace "$work/trace" >"$work/out" 2>&1
window=$(probe find "$game" 20) || fail "no window"
harness_spawn player probe play "$window" 60 9 >/dev/null
await_line "$work/trace" ' box-open' 60 || fail "no hatch within a minute"
box=$(probe find "$game" 10 'ぷにたま') || fail "no hatch box"
probe keys "$box" Return
await_line "$work/trace" ' birth-shown' 10 || fail "no birth window"
birth=$(probe find "$game" 10 '誕生！') || fail "no birth window"
probe close "$birth"
await_exit "$game" 5
# Nothing waits: no tick comes late by more than 250 ms while the egg is
# on the taskbar, and the birth window is up within 250 ms of the box closing.
sound_fault_verdict "$trace_check" "$work/trace" "$work/out" "$exit_status" --max-gap-ms 250 --birth-ms 250
[ "$sound_fault_failed" = 0 ] || exit 1
echo PASS
