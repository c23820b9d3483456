#!/usr/bin/env bash
# Between cues the sound side sleeps: one cue's stream is gone from the server
# within a second of the cue's last sample, and after that not one thread of
# the program wakes until the next cue, which still sounds.
#   quiet_test.sh TONE_TRACK PROBE [RUNNER...]     (RUNNER: e.g. tests/harness/wine-run.sh)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
track=$(realpath "$1")
probe=$(realpath "$2")
shift 2
runner=("$@")
. "$here/../harness/session.sh"
harness_sound sink
cd "$harness_tmp"

cue=0.4
sox -D -r 22050 -b 16 -c 1 -e signed-integer -n cue.wav synth $cue sine 880 fade q 0.005 $cue 0.005 gain -n -3

# The server's stream events, each with the time it was seen.
pactl subscribe 2>/dev/null | while IFS= read -r line; do echo "$(date +%s.%N) $line"; done >events &
subscriber=$!
harness_pids+=("$subscriber")
sleep 0.3

# wakeups PID: every thread's count of times it blocked so far, summed.
wakeups() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'; }
threads() {
  local task
  for task in /proc/"$1"/task/*; do
    printf '  %s %s\n' "$(cat "$task/comm")" "$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status")"
  done
}

harness_record heard.raw
# The second cue comes 6 s after the first: the quiet stretch is in between.
harness_spawn game "${runner[@]}" "$probe" play cue.wav wait 6000 play cue.wav wait 1500
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A second after the cue's last sample no stream is left. (Under Wine the
# device is opened and closed once or twice before the cue's own stream.)
until grep -q "'new' on sink-input" events || [ $SECONDS -gt 30 ]; do sleep 0.02; done
# since T: seconds since the time T.
since() { awk -v t="$1" -v now="$(date +%s.%N)" 'BEGIN { print now - t }'; }
while :; do
  opened=$(since "$(awk "/'new' on sink-input/ { t = \$1 } END { print t }" events)")
  listed=$(pactl list short sink-inputs)
  # Wait for the end of the cue, then for its stream to go, up to a second.
  awk -v o="$opened" -v c=$cue -v l="${listed:+1}" 'BEGIN { exit !(o > c + 1 || (o > c && !l)) }' && break
  sleep 0.05
done
[ -z "$listed" ] || fail "a second after the cue, the server still lists: $listed"
awk "/'new' on sink-input/ { n[\$NF] = \$1 } /'remove' on sink-input/ { printf \"stream %s open for %.2f s\\n\", \$NF, \$1 - n[\$NF] }" events

# Then, until the next cue: no thread wakes. (Under Wine, the game's process
# is the one the runner became.)
before=$(wakeups "$game")
sleep 2
after=$(wakeups "$game")
echo "wake-ups over 2 s after the cue: $((after - before)); threads (name, times blocked):"
threads "$game"
[ $((after - before)) -eq 0 ] || fail "the program woke $((after - before)) times with nothing sounding"

wait "$game" || fail "the probe ended with $?"
harness_record_stop
heard=$("$track" heard.raw)
echo "heard (start end Hz):"
awk '{ print "  " $0 }' <<<"$heard"
[ "$(awk '$3 > 800 && $3 < 960' <<<"$heard" | wc -l)" -eq 2 ] || fail "not both cues heard"

[ $failures -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
