#!/usr/bin/env bash
# The stand-in cues and their analyser agree: a made-up recording of the four
# tones, one cut short by the next, one after silence, is read back cue for
# cue with its lengths; silence and a pitch that is no cue read as such.
#   tones_test.sh TONE_TRACK
set -euo pipefail
track=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$here/make-tones.sh" "$work" 0.6 0.5
raw=(-t raw -r 22050 -b 16 -c 1 -e signed-integer)
cut() { sox "$work/ptsound$1.wav" "${raw[@]}" "$work/part$2.raw" trim 0 "$3"; }
silence() { sox -n "${raw[@]}" "$work/part$1.raw" trim 0 "$2"; }
# cue 1 whole, cue 3 cut after 0.2 s by cue 4 whole, silence, cue 2 whole,
# then 0.3 s of 2500 Hz, which is no cue.
silence 0 0.1
cut 1 1 0.6
silence 2 0.3
cut 3 3 0.2
cut 4 4 0.6
silence 5 0.5
cut 2 6 0.6
sox -n "${raw[@]}" "$work/part7.raw" synth 0.3 sine 2500 vol 0.5
cat "$work"/part[0-7].raw >"$work/heard.raw"

failures=0
# expect WHAT EXPECTED READ: the same lines, field for field: the cue (the
# fourth) exactly, each other number within its tolerance.
expect() {
  if awk -v expected="$2" -v read="$3" 'BEGIN {
         n = split(expected, e, "\n"); m = split(read, r, "\n")
         if (n != m) exit 1
         for (i = 1; i <= n; i++) {
           k = split(e[i], ef, " "); split(r[i], rf, " ")
           for (j = 1; j <= k; j++) {
             if (j == 4) { if (ef[j] != rf[j]) exit 1 }
             else if (ef[j] ~ /^[0-9.]+$/) {
               tolerance = ef[j] >= 100 && j == 3 && ef[1] != "segment" ? ef[j] * 0.03 : (ef[1] == "segment" ? 15 : 0.015)
               if (rf[j] - ef[j] > tolerance || ef[j] - rf[j] > tolerance) exit 1
             } else if (ef[j] != rf[j]) exit 1
           }
         }
       }'; then
    echo "ok: $1"
  else
    echo "FAIL: $1"
    echo "  expected:"; printf '%s\n' "$2" | sed 's/^/    /'
    echo "  read:"; printf '%s\n' "$3" | sed 's/^/    /'
    failures=$((failures + 1))
  fi
}
# Times within a 10 ms window and a half of the truth, pitches within 3 %.
expect "the tones: start and end (s), pitch, cue" \
"0.10 0.70 400 1
1.00 1.20 1100 3
1.20 1.80 1700 4
2.30 2.90 700 2
2.90 3.20 2500 0" \
"$("$track" "$work/heard.raw")"
expect "the cues as segments: start and length (ms), cue" \
"segment 100 600 1
segment 1000 200 3
segment 1200 600 4
segment 2300 600 2" \
"$("$track" --segments "$work/heard.raw")"
silence 8 2
expect "silence holds no tone" "" "$("$track" "$work/part8.raw")"
[ $failures -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
