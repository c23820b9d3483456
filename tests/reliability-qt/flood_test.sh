#!/usr/bin/env bash
# Ten thousand random key-downs from the whole keyboard but Esc, with repeats,
# Shift held and Caps Lock on, sent to the real window: every key does exactly
# what its code asks, the egg keeps to its rules, and the caption the window
# shows always names the selected command.
#   flood_test.sh BUILD_DIR [KEYS]
. "$(dirname "$0")/common.sh"
reliability_setup "$1"
keys=${2:-10000}
# No window manager: openbox itself crashes (signal 11) about a thousand keys
# into this flood, with no key combination of its own in it and none of the
# keys around the crash doing it alone; the game goes on, but no window has
# the focus any more.
harness_x || fail "no X server"
harness_sound sink || fail "no sound server"
make_tones "$work"
cd "$work"
# With this seed four requests rise in the first 40 ticks (10 s at 250 ms),
# and the egg cannot hatch before tick 752, 188 s in, later than the flood's
# time limit however slow a busy machine makes it (the trace check fails on a
# hatch).
harness_spawn game "$testbuild" --seed 163 --tick-ms 250 --trace "$work/trace" >"$work/out" 2>&1
window=$(probe find "$game" 20) || fail "no window"
timeout 170 "$HARNESS_X_PROBE" flood "$window" "$keys" 42 "$work/flood.log" || fail "the flood did not finish"
kill -0 "$game" 2>/dev/null || fail "the game ended during the flood"
probe keys "$window" Escape
await_exit "$game" 10
[ "$exit_status" = 0 ] || fail "Esc after the flood ended the game with $exit_status"
[ ! -s "$work/out" ] || { cat "$work/out"; fail "the game printed something"; }
"$trace_check" game "$work/trace" --min-keys $((keys * 99 / 100)) || fail "the trace breaks a rule"
"$trace_check" live "$work/trace" "$work/flood.log" || fail "the window's caption strayed from the trace"
grep '^sent\|^keys' "$work/flood.log"
echo PASS
