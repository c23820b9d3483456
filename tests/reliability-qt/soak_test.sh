#!/usr/bin/env bash
# 100,000 short ticks of the real game with requests, selects and enters all
# the way: the resident set may grow by less than 1 % after warm-up, and the X
# resources the client holds not at all. Then the run ends normally.
#   soak_test.sh BUILD_DIR
. "$(dirname "$0")/common.sh"
reliability_setup "$1"
harness_wm openbox || fail "no desktop"
harness_sound sink || fail "no sound server"
make_tones "$work"
cd "$work"
ticks=100000
harness_spawn game "$soakbuild" --ticks $ticks --tick-ms 1 --never-hatch --seed 11 --trace "$work/trace" \
  >"$work/out" 2>&1
window=$(probe find "$game" 20) || fail "no window"
harness_spawn player probe play "$window" 600 5 >"$work/played"
warm=$(probe ticks "$game" "$window" 10000) || fail "ticks stopped in the warm-up"
before=$(probe resources "$game")
late=$(probe ticks "$game" "$window" 85000) || fail "ticks stopped"
after=$(probe resources "$game")
await_exit "$game" 60
echo "warm-up: $warm"
echo "late:    $late"
echo "X resources after warm-up: $before"
echo "X resources late:          $after"
[ "$exit_status" = 0 ] || fail "the run ended with $exit_status"
[ ! -s "$work/out" ] || { cat "$work/out"; fail "the game printed something"; }
"$trace_check" game "$work/trace" --never-hatch --ticks $ticks --min-keys 1000 || fail "the trace breaks a rule"
rss0=$(sed -n 's/.*rss_kb=\([0-9]*\).*/\1/p' <<<"$warm")
rss1=$(sed -n 's/.*rss_kb=\([0-9]*\).*/\1/p' <<<"$late")
echo "resident set: $rss0 kB -> $rss1 kB"
[ $((rss1 * 100)) -lt $((rss0 * 101)) ] || fail "the resident set grew by 1 % or more"
[ "$before" = "$after" ] || fail "X resources changed"
echo PASS
