#!/usr/bin/env bash
# Between cues the sound side sleeps: a cue's stream is gone from the server
# within a second of the cue's last sample, and after that not one thread of
# the program wakes until the next cue, which still sounds. The same after a
# burst of 60 rapid cues, each cutting the one before.
#   quiet_test.sh TONE_TRACK PROBE [RUNNER...]     (RUNNER: e.g. tests/harness/wine-run.sh)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
track=$(realpath "$1")
probe=$(realpath "$2")
shift 2
runner=("$@")
. "$here/../harness/session.sh"
. "$here/sound_thread.sh"
harness_sound sink
cd "$harness_tmp"

fmt=(-D -r 22050 -b 16 -c 1 -e signed-integer)
cue=0.4
sox "${fmt[@]}" -n cue.wav synth $cue sine 880 fade q 0.005 $cue 0.005 gain -n -3
# Shorter than what the server holds ahead, so each is handed over whole at
# once and the next comes while it sounds.
blip=0.15
sox "${fmt[@]}" -n blip.wav synth $blip sine 1320 gain -n -3

# The server's stream events, each with the time it was seen; it is listening
# once it has seen a client come and go.
pactl subscribe 2>/dev/null | while IFS= read -r line; do echo "$(date +%s.%N) $line"; done >events &
harness_pids+=("$!")
until grep -q "on client" events; do
  pactl info >/dev/null
  [ $SECONDS -lt 30 ] || { echo "FAIL: no server events within 30 s"; exit 1; }
  sleep 0.05
done

# wakeups PID: every thread's count of times it blocked so far, summed.
wakeups() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'; }
threads() {
  local task
  for task in /proc/"$1"/task/*; do
    printf '  %s %s\n' "$(cat "$task/comm")" "$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status")"
  done
}
# since T: seconds since the time T.
since() { awk -v t="$1" -v now="$(date +%s.%N)" 'BEGIN { print now - t }'; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The probe goes on from each `await` when told, after what the test waits for.
mkfifo go
exec 4<>go
harness_record heard.raw
# (As harness_spawn does, but with that input: an asynchronous command's own
# redirection is the one that holds.)
setpriv --pdeathsig KILL -- "${runner[@]}" "$probe" play cue.wav await series 60 50 blip.wav copy blip.wav burst.done \
  await play cue.wav await <&4 &
game=$!
harness_pids+=("$game")
go() { echo >&4; }

# quiet WHAT SECONDS-SINCE-LAST-CALL: once that last cue has ended its stream
# goes within a second; after that nothing wakes for 2 s. (Under Wine the
# device is opened and closed once or twice before the cue's own stream, and
# the game's process is the one the runner became.)
quiet() {
  local what=$1 length=$2 from listed ended before after
  from=$(date +%s.%N)
  while :; do
    ended=$(since "$from")
    listed=$(pactl list short sink-inputs)
    awk -v e="$ended" -v c="$length" -v l="${listed:+1}" 'BEGIN { exit !(e > c + 1 || (e > c && !l)) }' && break
    sleep 0.05
  done
  [ -z "$listed" ] || fail "a second after $what, the server still lists: $listed"
  before=$(wakeups "$game")
  [ ${#runner[@]} -gt 0 ] || sound_untimed "$game" ||
    fail "after $what the sound thread waits with a time limit: $(cat "$(sound_task "$game")/syscall")"
  sleep 2
  after=$(wakeups "$game")
  echo "wake-ups over 2 s after $what: $((after - before)); threads (name, times blocked):"
  threads "$game"
  [ $((after - before)) -eq 0 ] || fail "the program woke $((after - before)) times after $what"
}

# The first cue: from its stream's opening.
until grep -q "'new' on sink-input" events || [ $SECONDS -gt 30 ]; do sleep 0.02; done
opened=$(awk "/'new' on sink-input/ { t = \$1 } END { print t }" events)
quiet "a cue" "$(awk -v o="$(since "$opened")" -v c=$cue 'BEGIN { print c - o }')"
go
# The burst: from its last call.
until [ -e burst.done ] || [ $SECONDS -gt 60 ]; do sleep 0.02; done
quiet "a burst of 60 cues" $blip
removed() { grep -c "'remove' on sink-input" events || true; }
before=$(removed)
go
# The last cue sounds: its stream opens, and goes once it has played.
until [ "$(removed)" -gt "$before" ] || [ $SECONDS -gt 90 ]; do sleep 0.02; done
go
wait "$game" || fail "the probe ended with $?"
awk "/'new' on sink-input/ { n[\$NF] = \$1 } /'remove' on sink-input/ { printf \"stream %s open for %.2f s\\n\", \$NF, \$1 - n[\$NF] }" events
harness_record_stop
heard=$("$track" heard.raw)
echo "heard (start end Hz):"
awk '{ print "  " $0 }' <<<"$heard"
[ "$(awk '$3 > 800 && $3 < 960' <<<"$heard" | wc -l)" -eq 2 ] || fail "not both cues heard"
[ "$(awk '$3 > 1200 && $3 < 1440' <<<"$heard" | wc -l)" -ge 1 ] || fail "the burst not heard"

[ $failures -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
