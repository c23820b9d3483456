#!/usr/bin/env bash
# A whole game with four test tones of distinct pitch for the four cues,
# recorded from the sound server's null sink: every request raised, select,
# enter and the hatch is heard as its own cue, in the order the game played
# them, and a select made while a cue sounds cuts that cue short; the hatch's
# is heard last, whole.
#   cues_heard_test.sh BUILD_DIR
. "$(dirname "$0")/common.sh"
reliability_setup "$1"
harness_wm openbox || fail "no desktop"
harness_sound sink || fail "no sound server"
make_tones "$work"
cd "$work"
harness_record "$work/heard.raw" || fail "no recording"
# With this seed and tick the tenth request has ended and the egg hatches
# within a few seconds.
harness_spawn game "$testbuild" --seed 8 --tick-ms 20 --trace "$work/trace" >"$work/out" 2>&1
window=$(probe find "$game" 20) || fail "no window"
# Rounds of: a select heard whole, an enter cut short 100 ms later by a select
# heard whole, an enter heard whole (select and enter by both key rows).
# Requests rise in between, at the egg's own moments.
# Once the hatch box is up, the window manager gives the keys to it alone:
# the round ends there, as the keys would wait for a window that takes none.
key() {
  ! grep -q ' box-open' "$work/trace" || return 1
  probe keys "$window" "$1" || grep -q ' box-open' "$work/trace" || fail "the game's window would not take the keys"
}
round() { key z && sleep 0.35 && key x && sleep 0.1 && key 1 && sleep 0.35 && key 2 && sleep 0.35; }
until=$((SECONDS + 60))
until grep -q ' box-open' "$work/trace"; do
  [ $SECONDS -lt $until ] || fail "no hatch within a minute"
  round || true
done
box=$(probe find "$game" 10 'ぷにたま') || fail "no hatch box"
sleep 0.4
probe keys "$box" Return
await_line "$work/trace" ' birth-shown' 10 || fail "no birth window"
# The hatch cue sounds whole before the birth window is closed.
sleep 0.5
birth=$(probe find "$game" 10 '誕生！') || fail "no birth window"
probe close "$birth"
await_exit "$game" 5
[ "$exit_status" = 0 ] || fail "closing the birth window ended the game with $exit_status"
harness_record_stop
[ ! -s "$work/out" ] || { cat "$work/out"; fail "the game printed something"; }
"$trace_check" game "$work/trace" --hatch || fail "the trace breaks a rule"
grep -c ' cue ' "$work/trace" | sed 's/^/cues played: /'
# Each cue heard at its call's time, give or take what the sound path adds;
# one replaced within 60 ms of its start (a request rising just after a key)
# may leave too little to hear on a busy machine.
"$tone_track" "$work/heard.raw" >"$work/tones.txt"
"$trace_check" heard "$work/trace" "$work/tones.txt" --tone-ms 250 --audible-ms 60 --jitter-ms 60 ||
  fail "the cues heard differ from the cues played"
echo PASS
