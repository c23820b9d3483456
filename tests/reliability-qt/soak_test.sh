#!/usr/bin/env bash
# 100,000 short ticks of the real game with requests, selects and enters all
# the way: after warm-up the floor of the resident set may rise by less than
# 1 % over its seventeen samples (tests/harness/growth.sh), and the X resources
# the client holds not at all. Then the run ends normally. The window manager
# takes no panel: one would redraw its button at every one of those ticks.
#   soak_test.sh BUILD_DIR
# SOAK_LEAK_BYTES=N plants a leak of N bytes a tick, which the soak must catch.
. "$(dirname "$0")/common.sh"
reliability_setup "$1"
harness_wm openbox-alone || fail "no desktop"
harness_sound sink || fail "no sound server"
make_tones "$work"
cd "$work"
ticks=100000
harness_spawn game "$soakbuild" --ticks $ticks --tick-ms 1 --never-hatch --leak "${SOAK_LEAK_BYTES:-0}" --seed 11 --trace "$work/trace" \
  >"$work/out" 2>&1
window=$(probe find "$game" 20) || fail "no window"
harness_spawn player probe play "$window" 600 5 >"$work/played"
warm=$(probe ticks "$game" "$window" 10000) || fail "ticks stopped in the warm-up"
before=$(probe resources "$game")
# The resident set every 5,000 ticks after the warm-up, judged as a series.
: >"$work/rss"
for _ in $(seq 17); do
  late=$(probe ticks "$game" "$window" 5000) || fail "ticks stopped"
  sed -n 's/.*rss_kb=\([0-9]*\).*/\1/p' <<<"$late" >>"$work/rss"
done
after=$(probe resources "$game")
await_exit "$game" 60
echo "warm-up: $warm"
echo "late:    $late"
echo "X resources after warm-up: $before"
echo "X resources late:          $after"
[ "$exit_status" = 0 ] || fail "the run ended with $exit_status"
[ ! -s "$work/out" ] || { cat "$work/out"; fail "the game printed something"; }
"$trace_check" game "$work/trace" --never-hatch --ticks $ticks --min-keys 1000 || fail "the trace breaks a rule"
echo "resident set after the warm-up, kB: $(tr '\n' ' ' <"$work/rss")"
"$harness_dir/growth.sh" 1 <"$work/rss" || fail "the resident set grew by 1 % or more"
[ "$before" = "$after" ] || fail "X resources changed"
echo PASS
