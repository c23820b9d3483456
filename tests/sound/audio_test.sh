#!/usr/bin/env bash
# Plays test tones of distinct pitch through PlayWave into a null sink of a
# private PulseAudio server and checks, from a recording of the sink's
# monitor, what was heard: the named cue, a newer cue cutting an older one
# short, and a file that appears or changes while the program runs.
#   audio_test.sh TONE_TRACK PROBE [RUNNER...]     (RUNNER: e.g. tests/harness/wine-run.sh)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
track=$(realpath "$1")
probe=$(realpath "$2")
shift 2
runner=("$@")
. "$here/../harness/session.sh"
harness_sound sink

work=$harness_tmp/work
mkdir "$work"
cd "$work"

fmt=(-D -r 22050 -b 16 -c 1 -e signed-integer)
# A quiet tail, as in the game's own cues: Qt drops the last ~0.1 s it has buffered.
tone() { sox "${fmt[@]}" -n "$1" synth "$2" sine "$3" fade q 0.005 "$2" 0.005 gain -n -3 pad 0 0.25; }
tone long880.wav 0.8 880
tone short1760.wav 0.4 1760
tone short880.wav 0.4 880
: >empty.wav

# hear NAME PROBE-ARGS...: runs the probe while recording, prints the tones heard.
hear() {
  local name=$1
  shift
  harness_record "$name.raw"
  timeout 60 "${runner[@]}" "$probe" "$@" >/dev/null 2>&1
  harness_record_stop
  "$track" "$name.raw"
}

failures=0
expect() {  # expect CASE TONES-HEARD AWK-CONDITION DESCRIPTION
  local name=$1 heard=$2 condition=$3 what=$4
  if awk -v n="$(printf '%s\n' "$heard" | grep -c .)" "BEGIN { ok = 0 } { s[NR] = \$1; e[NR] = \$2; f[NR] = \$3 }
         END { d1 = e[1] - s[1]; d2 = e[2] - s[2]; exit !($condition) }" <<<"$heard"; then
    echo "ok: $name: $what"
  else
    echo "FAIL: $name: $what; heard (start end Hz):"
    printf '%s\n' "$heard" | sed 's/^/  /'
    failures=$((failures + 1))
  fi
}
near() { echo "($1 > $2 * 0.9 && $1 < $2 * 1.1)"; }

# The named cue sounds, once, whole.
cp long880.wav ptsound1.wav
cp short1760.wav ptsound3.wav
heard=$(hear one play ptsound1.wav wait 1200)
expect "one cue" "$heard" "n == 1 && $(near 'f[1]' 880) && d1 > 0.7 && d1 < 0.9" \
  "ptsound1.wav heard at 880 Hz for its 0.8 s"

# Newest wins: 0.3 s into the long tone the second cue starts and the first stops.
heard=$(hear newest play ptsound1.wav wait 300 play ptsound3.wav wait 1000)
expect "newest wins" "$heard" \
  "n == 2 && $(near 'f[1]' 880) && d1 < 0.5 && $(near 'f[2]' 1760) && d2 > 0.3 && s[2] >= e[1] - 0.05" \
  "the 0.8 s tone cut short by the second cue, which plays whole"

if [ ${#runner[@]} -gt 0 ]; then
  # Open: under Wine the changed file is not heard yet.
  echo "skipped under Wine: file appears and changes"
  [ $failures -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
  exit 0
fi

# Resolved at each call: missing, then there, then replaced by another pitch;
# an empty file in between holds nothing up.
rm -f ptsound2.wav
# Wine's winmm keeps the file it last played open until the next call, so a
# call for another (missing) name lets go of it before each change.
heard=$(hear appears play ptsound2.wav wait 300 copy short880.wav ptsound2.wav play ptsound2.wav wait 1000 \
  play other.wav copy empty.wav ptsound2.wav play ptsound2.wav wait 300 \
  play other.wav copy short1760.wav ptsound2.wav play ptsound2.wav wait 1000)
expect "file appears and changes" "$heard" \
  "n == 2 && $(near 'f[1]' 880) && d1 > 0.3 && $(near 'f[2]' 1760) && d2 > 0.3" \
  "silence while missing, then the file's first and its new contents"

[ $failures -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
