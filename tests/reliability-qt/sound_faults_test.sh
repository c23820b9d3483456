#!/usr/bin/env bash
# Whole games, keys and all, with the four cue files missing, with each of
# them garbage of its own kind, and with no sound server at all: each game
# reaches the birth window, prints nothing, and nothing in it waits (ticks keep
# their pace, the birth window follows the box at once, closing it ends the
# program at once).
#   sound_faults_test.sh BUILD_DIR CASE     CASE: missing | garbage | no-server
. "$(dirname "$0")/common.sh"
reliability_setup "$1"
case=$2
harness_wm openbox || fail "no desktop"
cd "$work"
case $case in
  missing) harness_sound sink || fail "no sound server" ;;
  garbage)
    harness_sound sink || fail "no sound server"
    head -c 5000 /dev/urandom >ptsound1.wav
    : >ptsound2.wav
    make_tones "$harness_tmp" && head -c 60 "$harness_tmp/ptsound3.wav" >ptsound3.wav
    mkdir ptsound4.wav
    ;;
  no-server)
    harness_sound none
    make_tones "$work"
    ;;
  *) fail "no such case: $case" ;;
esac
harness_spawn game "$testbuild" --seed 8 --tick-ms 5 --trace "$work/trace" >"$work/out" 2>&1
# shellcheck disable=SC2154  # harness_spawn sets it
window=$(probe find "$game" 20) || fail "no window"
harness_spawn player probe play "$window" 60 9 >/dev/null
await_line "$work/trace" ' box-open' 60 || fail "no hatch within a minute"
box=$(xdotool search --sync --name '^ぷにたま$' | head -1)
xdotool windowactivate --sync "$box" key Return
await_line "$work/trace" ' birth-shown' 10 || fail "no birth window"
birth=$(xdotool search --sync --name '^誕生！$' | head -1)
probe close "$birth"
await_exit "$game" 5
[ "$exit_status" = 0 ] || fail "closing the birth window ended the game with $exit_status"
[ ! -s "$work/out" ] || { cat "$work/out"; fail "the game printed something"; }
"$trace_check" game "$work/trace" --hatch || fail "the trace breaks a rule"
# Nothing waits: no tick comes late by more than 250 ms while the egg is
# on the taskbar, and the birth window is up within 250 ms of the box closing.
"$trace_check" pace "$work/trace" --max-gap-ms 250 --birth-ms 250 || fail "something waited"
echo PASS
