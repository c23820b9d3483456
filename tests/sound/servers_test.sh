#!/usr/bin/env bash
# PlayWave against the sound servers a player may have: none yet, one with no
# device yet, one that goes away while a cue sounds, and (Linux) a client
# set-up libpulse finds odd. Each call returns at once, nothing is printed,
# the program ends normally, and once the server is fixed the next cue
# sounds. Each step waits for what it needs: the server's stream list, or the
# sound thread gone back to waiting with nothing pending.
#   servers_test.sh PROBE [RUNNER...]     (RUNNER: e.g. tests/harness/wine-run.sh)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
probe=$(realpath "$1")
shift
runner=("$@")
. "$here/../harness/session.sh"
. "$here/sound_thread.sh"
cd "$harness_tmp"
windows=no
[ ${#runner[@]} -eq 0 ] || windows=yes
# With no PulseAudio, Wine falls back to ALSA, and ALSA's library prints its
# own complaints; Windows has no such fallback, so the tests go without it.
[ $windows = no ] || export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv=d"
# How long a step may take: under Wine a probe's first cue waits for Wine's
# services to start, which on two loaded cores took more than 20 s.
limit=20
[ $windows = no ] || limit=60

fmt=(-D -r 22050 -b 16 -c 1 -e signed-integer)
sox "${fmt[@]}" -n cue.wav synth 0.3 sine 880
sox "${fmt[@]}" -n long.wav synth 3 sine 660

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# until_true SECONDS WHAT COMMAND...: waits for COMMAND to succeed.
until_true() {
  local seconds=$1 what=$2
  shift 2
  harness_until "$seconds" "$@" || fail "$case: no $what within $seconds s"
}
listed() { [ -n "$(pactl list short sink-inputs 2>/dev/null)" ]; }
gone() { ! listed; }

# The probe of a case goes on from each `await` when told (go). Its first
# call, of a name that is not there, starts the sound thread.
probe_start() {  # probe_start [WRAPPER...] -- PROBE-ARGS...
  local wrapper=()
  while [ "$1" != -- ]; do wrapper+=("$1"); shift; done
  shift
  rm -f go
  mkfifo go
  exec 4<>go
  # (As harness_spawn does, but with that input: an asynchronous command's own
  # redirection is the one that holds.)
  setpriv --pdeathsig KILL -- "${wrapper[@]}" "${runner[@]}" "$probe" play none.wav await "$@" <&4 >out.txt 2>err.txt &
  game=$!
  harness_pids+=("$game")
  failures_before=$failures
  switches=0
  settle
}
go() { switches=$(sound_switches "$game"); echo >&4; }
probe_end() {
  local status=0
  # Under Wine after the cue has ended (its winmm now and then crashes a
  # process that exits just as a sound finishes).
  [ $windows = no ] || until_true "$limit" "end of the cue's stream" gone
  go
  wait "$game" || status=$?
  if [ $status -ne 0 ] || [ -s out.txt ] || [ -s err.txt ]; then
    fail "$case: exit status $status"
    sed 's/^/  stdout: /' out.txt
    sed 's/^/  stderr: /' err.txt
  elif [ "$failures" -eq "$failures_before" ]; then
    echo "ok: $case"
  fi
}

# The sound thread has blocked again since the last `go`, with nothing
# pending (sound_thread.sh); with FDS, with no server connection either.
settled() {
  [ "$(sound_switches "$game")" -gt "$switches" ] && sound_untimed "$game" "$@"
}
# Waits until the cue's attempt is over (Wine's sound thread is winmm's: there
# the next step's own event is what is waited for).
settle() { [ $windows = yes ] || until_true "$limit" "settled sound thread" settled "$@"; }

server() { harness_sound "$1" && server_pid=${harness_pids[-1]}; }
socket=unix:$XDG_RUNTIME_DIR/pulse/native

# No server yet: the cue is silent; once one is up the next cue sounds.
case="no server, then one"
probe_start env PULSE_SERVER="$socket" -- play cue.wav await play cue.wav await
go
settle 1
server sink
go
until_true "$limit" "stream for the cue after the server came up" listed
probe_end

# A server that goes away while a cue sounds, and comes back.
case="a server that goes away"
probe_start -- play long.wav await play cue.wav await
go
until_true "$limit" "stream for the long cue" listed
kill "$server_pid"
wait "$server_pid" 2>/dev/null || true
settle 1
server sink
go
# Wine's PulseAudio driver does not connect again within a process: there
# the cue is only to be silent.
[ $windows = yes ] || until_true "$limit" "stream for the cue after the server came back" listed
probe_end

# A server with no device: no stream opens; with a device the next cue sounds.
kill "$server_pid"
wait "$server_pid" 2>/dev/null || true
server no-sink
case="no device, then one"
probe_start -- play cue.wav await play cue.wav await
go
settle
pactl load-module module-null-sink sink_name="$harness_sink" >/dev/null
pactl set-default-sink "$harness_sink"
go
until_true "$limit" "stream for the cue after the device came" listed
probe_end

if [ $windows = no ]; then
  # The player's own client set-up, which libpulse has things to say about:
  # a key it does not know, a cookie it cannot read. The cue still sounds.
  case="odd client.conf and cookie"
  printf 'autospawn = no\nno-such-key = 1\n' >odd.conf
  mkdir -p "$XDG_CONFIG_HOME/pulse"
  rm -rf "$XDG_CONFIG_HOME/pulse/cookie"
  mkdir "$XDG_CONFIG_HOME/pulse/cookie"
  probe_start env PULSE_CLIENTCONFIG="$harness_tmp/odd.conf" -- play cue.wav await
  go
  until_true "$limit" "stream for the cue" listed
  probe_end
  rmdir "$XDG_CONFIG_HOME/pulse/cookie"

  # Too little memory for libpulse's pool: silent, and nothing said of it.
  case="low address-space limit"
  probe_start prlimit --as=60000000 -- play cue.wav await
  go
  settle 1
  probe_end

  # A cue too big to hold, twice, the second while the first sounds: only one
  # copy is ever held.
  case="a big cue cut by another"
  "$here/wav_variants.py" cue.wav huge huge.wav
  probe_start -- play huge.wav await play huge.wav await peak 20000
  go
  until_true "$limit" "stream for the big cue" listed
  go
  settle
  probe_end
fi

[ $failures -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
