#!/usr/bin/env bash
# Plays test tones of distinct pitch through PlayWave into a null sink of a
# private PulseAudio server and checks, from a recording of the sink's
# monitor, what was heard: the named cue, a newer cue cutting an older one
# short, every sample format at its level, and a file that appears or changes
# while the program runs.
#   audio_test.sh TONE_TRACK MPEG_ENCODE PROBE [RUNNER...]     (RUNNER: e.g. tests/harness/wine-run.sh)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
track=$(realpath "$1")
mpeg_encode=$(realpath "$2")
probe=$(realpath "$3")
shift 3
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

# Every sample format and layout Windows plays, each a tone of a pitch of its
# own at half of full scale in every channel, so that whatever the server mixes
# the channels down to, the level heard is the file's: 8 to 32-bit integers,
# 32-bit float, 1 to 8 channels, plain and extensible headers, rates from
# 8 to 96 kHz.
formats=(u8-1-11025-plain u8-2-8000-ext s16-1-16000-plain s16-2-44100-plain s16-3-48000-ext s16-4-22050-ext
         s16-5-32000-ext s16-6-44100-ext s16-7-48000-ext s16-8-44100-ext s24-1-96000-plain s24-2-88200-ext
         s32-6-48000-ext f32-1-22050-plain f32-2-44100-ext f32-8-48000-ext)
# Windows refuses a plain header with more than two channels or 32-bit
# integers; the Linux build plays them, 8 channels in Windows' 7.1 layout.
[ ${#runner[@]} -gt 0 ] || formats+=(s16-4-22050-plain s16-8-22050-plain s32-1-44100-plain)
pitches=()
script=()
made=()
for i in "${!formats[@]}"; do
  # 8% apart and more, as tone-track tells pitches apart.
  pitches[i]=$(awk -v i="$i" 'BEGIN { printf "%d", 400 * 1.1 ^ i }')
  made+=("${formats[i]}-${pitches[i]}" "format$i.wav")
  script+=(play "format$i.wav" wait 400)
done

# Every file the cases play but plain tones, made in one run while the
# recording starts.
variants=(short880.wav padded padded.wav + short1760.wav extensible extensible.wav + short880.wav chunks chunks.wav
  + short1760.mp3 mpeg mpeg.wav + "${made[0]}" tone "${made[@]:1}")
[ ${#runner[@]} -gt 0 ] || variants+=(+ short880.wav huge huge.wav)
{ "$mpeg_encode" short1760.wav short1760.mp3 && "$here/wav_variants.py" "${variants[@]}"; } &
making=$!

# Under Wine the first cue of a run waits for winmm to open its device, which
# takes a few hundred milliseconds on the sound thread while the probe's
# waits go on. Each run there starts with a cue of a pitch of its own, left
# out of what is heard; the cases then time cues on an open device.
tone warm440.wav 0.3 440
warm=()
warming=
if [ ${#runner[@]} -gt 0 ]; then
  warm=(play warm440.wav wait 700)
  # Wine starts its services with a prefix's first program and stops them
  # soon after the last one ends; started anew with each run, they took the
  # CPU for seconds while a loaded machine played the run's cues. An idle
  # program held for the whole test keeps them up, as a desktop session does,
  # and one run before the cases (beside the recording's start) has them
  # started.
  "${runner[@]}" "$probe" wait 3600000 >/dev/null 2>&1 &
  harness_pids+=($!)
  timeout 120 "${runner[@]}" "$probe" "${warm[@]}" >/dev/null 2>&1 &
  warming=$!
fi

# One recording and one listener of the server's stream events for the whole
# test: each run of the probe takes its own stretch of both, so no run waits
# for a recorder to start (the idle null sink's first delivery takes up to 2 s).
# The listener is listening once it has seen a client come and go.
: >events
pactl subscribe >events 2>/dev/null &
harness_pids+=($!)
until grep -q "'remove' on client" events; do
  pactl info >/dev/null
  [ $SECONDS -lt 30 ] || { echo "FAIL: no server events within 30 s"; exit 1; }
  sleep 0.05
done
harness_record all.raw
: >starts
wait "$making"
[ -z "$warming" ] || wait "$warming"
# hear NAME PROBE-ARGS...: runs the probe, prints the tones heard in its
# stretch of the recording (kept as NAME.raw). Whatever the run plays reaches
# the recording after it starts, and is in once the server lists no stream
# playing and the monitor has delivered a little more.
hear() {
  local name=$1 from to
  shift
  echo "$name $(wc -l <events)" >>starts
  from=$(stat -c %s all.raw)
  timeout 60 "${runner[@]}" "$probe" "${warm[@]}" "$@" >/dev/null 2>&1
  harness_record_flush
  to=$(stat -c %s all.raw)
  # Whole samples.
  tail -c +$((from / 2 * 2 + 1)) all.raw | head -c $((to / 2 * 2 - from / 2 * 2)) >"$name.raw"
  "$track" "$name.raw" | if [ ${#warm[@]} -gt 0 ]; then awk 'NR == 1 && $3 > 400 && $3 < 480 { next } 1'; else cat; fi
}
# Playback streams the server saw opened from the start of `hear NAME` to
# that of the next run (the recorder's is a source output, not counted).
streams_opened() {
  local range
  range=$(awk -v name="$1" 'found { print from, $2; exit } $1 == name { found = 1; from = $2 }
    END { if (found) print from, 1e9 }' starts | head -n 1)
  awk -v from="${range% *}" -v to="${range#* }" \
    "NR > from && NR <= to && /'new' on sink-input/ { n++ } END { print n + 0 }" events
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

# Valid files other writers make sound too: odd-sized chunks with pad bytes
# and unknown chunks around the samples; the extensible format header.
heard=$(hear shapes play padded.wav wait 700 play extensible.wav wait 800)
expect "valid shapes" "$heard" "n == 2 && $(near 'f[1]' 880) && d1 > 0.3 && $(near 'f[2]' 1760) && d2 > 0.3" \
  "padded chunks at 880 Hz, then the extensible file at 1760 Hz, each whole"

# Files Windows plays that a stricter reader loses: 20,000 empty chunks before
# the format; samples that are MPEG layer 3 frames.
heard=$(hear more-shapes play chunks.wav wait 700 play mpeg.wav wait 800)
expect "more shapes" "$heard" "n == 2 && $(near 'f[1]' 880) && d1 > 0.3 && $(near 'f[2]' 1760) && d2 > 0.3" \
  "20,000 chunks before the format at 880 Hz, then MPEG frames at 1760 Hz, each whole"

# A burst: every call but the last is superseded before its cue starts. What
# is heard is what one call gives: the sounding cue cut, the newest whole.
cp short1760.wav ptsound3.wav
heard=$(hear burst play ptsound1.wav wait 300 burst 1000 ptsound3.wav wait 900)
expect "burst" "$heard" \
  "n == 2 && $(near 'f[1]' 880) && d1 < 0.5 && $(near 'f[2]' 1760) && d2 > 0.3 && d2 < 0.5" \
  "the 0.8 s tone cut short, then the burst's cue once, whole"

# Five quick presses: each cue got to start, so each is heard from its
# beginning (a high blip, then a low tone), cut by the next; the last whole.
sox "${fmt[@]}" -n blip.wav synth 0.06 sine 1760 gain -n -3
sox "${fmt[@]}" -n low.wav synth 0.5 sine 880 fade q 0 0.5 0.005 gain -n -3 pad 0 0.25
sox blip.wav low.wav "${fmt[@]}" ptsound4.wav
heard=$(hear presses play ptsound4.wav wait 200 play ptsound4.wav wait 200 \
  play ptsound4.wav wait 200 play ptsound4.wav wait 200 play ptsound4.wav wait 1000)
blips=$(awk '$3 > 1600 && $3 < 1920' <<<"$heard" | wc -l)
expect "five presses" "$heard" "$blips == 5 && $(near 'f[n]' 880) && e[n] - s[n] > 0.4" \
  "five starts of the cue, the last one whole"

heard=$(hear formats "${script[@]}")
for i in "${!formats[@]}"; do
  # The run at this cue's pitch, and the recording's peak within it.
  run=$(awk -v hz="${pitches[i]}" '$3 > hz * 0.96 && $3 < hz * 1.04 { print $1, $2; exit }' <<<"$heard")
  level=0
  if [ -n "$run" ]; then
    read -r start end <<<"$run"
    level=$(sox -t raw -r 22050 -b 16 -c 1 -e signed-integer formats.raw -n trim "$start" "=$end" stat 2>&1 |
      sed -n 's/^Maximum amplitude: *//p')
  fi
  expect "format ${formats[i]}" "$run" "n == 1 && d1 > 0.15 && d1 < 0.35 && $level > 0.4 && $level < 0.6" \
    "heard at ${pitches[i]} Hz for its 0.25 s at half of full scale (peak $level)"
done

if [ ${#runner[@]} -eq 0 ]; then
  # The Linux backend opens one stream for a run of cues of one format.
  for name in burst presses; do
    opened=$(streams_opened $name)
    if [ "$opened" -ge 1 ] && [ "$opened" -le 2 ]; then
      echo "ok: $name: $opened playback stream(s) opened"
    else
      echo "FAIL: $name: $opened playback streams opened"
      failures=$((failures + 1))
    fi
  done

  # Names that are no regular file, and a cue too big to hold, before a good
  # cue: each passed over (the big one streamed), the good one heard.
  mkfifo fifo.wav
  ln -s /dev/zero device.wav
  ln -s nowhere.wav dangling.wav
  heard=$(hear after-bad play fifo.wav wait 100 play device.wav wait 100 play dangling.wav wait 100 \
    play huge.wav wait 600 play short1760.wav wait 800)
  expect "good after bad" "$heard" "n == 2 && $(near 'f[1]' 880) && d1 > 0.3 && $(near 'f[2]' 1760) && d2 > 0.3" \
    "the big file's tone, then the good cue after it"
fi

# A cue is what the file held when it started: overwritten in place while it
# sounds (by a longer tone of another pitch), it plays on as it was, whole.
sox "${fmt[@]}" -n long1760.wav synth 1.5 sine 1760 gain -n -3
cp long880.wav ptsound1.wav
# The long wait after: a cue that a loaded machine starts late still ends
# before the probe does.
heard=$(hear overwritten play ptsound1.wav wait 300 copy long1760.wav ptsound1.wav wait 2300)
expect "overwritten" "$heard" "n == 1 && $(near 'f[1]' 880) && d1 > 0.7 && d1 < 0.9" \
  "the 0.8 s tone at 880 Hz whole, nothing of the new contents"

# Resolved at each call: missing, then there, then replaced by another pitch;
# an empty file in between holds nothing up.
rm -f ptsound2.wav
heard=$(hear appears play ptsound2.wav wait 300 copy short880.wav ptsound2.wav play ptsound2.wav wait 1000 \
  copy empty.wav ptsound2.wav play ptsound2.wav wait 300 copy short1760.wav ptsound2.wav play ptsound2.wav wait 1000)
expect "file appears and changes" "$heard" \
  "n == 2 && $(near 'f[1]' 880) && d1 > 0.3 && $(near 'f[2]' 1760) && d2 > 0.3" \
  "silence while missing, then the file's first and its new contents"

[ $failures -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
