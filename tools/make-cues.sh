#!/usr/bin/env bash
# Makes the game's four sound cues with sox: 22.05 kHz, 16-bit PCM, mono,
# each well under a second. Output is the same on every run (no dither).
#   tools/make-cues.sh [out-dir]      (default: assets/sounds)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${1:-$top/assets/sounds}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fmt=(-D -r 22050 -b 16 -c 1 -e signed-integer)

# note FILE SECONDS FREQ: a soft bell-like note, a sine with a little octave
# on top, quick attack and a gentle tail.
note() {
  sox -r 22050 -c 2 -n "${fmt[@]}" "$1" synth "$2" sine "$3" sine "$(awk "BEGIN { print $3 * 2 }")" \
    remix 1,2v0.25 fade q 0.004 "$2" "$(awk "BEGIN { print $2 * 0.6 }")" gain -n -3
}
rest() { sox "${fmt[@]}" -n "$1" trim 0 "$2"; }

# 1, a request raised: a bright two-note chirp, E6 up to A6.
note "$work/1a.wav" 0.08 1318.5
note "$work/1b.wav" 0.16 1760
sox "${fmt[@]}" "$work/1a.wav" "$work/1b.wav" "$out/ptsound1.wav"

# 2, the hatch: a short rising fanfare, C5 E5 G5 and a held C6.
note "$work/2a.wav" 0.11 523.25
note "$work/2b.wav" 0.11 659.25
note "$work/2c.wav" 0.11 783.99
note "$work/2d.wav" 0.40 1046.5
sox "${fmt[@]}" "$work/2a.wav" "$work/2b.wav" "$work/2c.wav" "$work/2d.wav" "$out/ptsound2.wav"

# 3, a command carried out: a confirm blip, G5 then D6, close together.
note "$work/3a.wav" 0.05 783.99
rest "$work/3r.wav" 0.015
note "$work/3b.wav" 0.12 1174.66
sox "${fmt[@]}" "$work/3a.wav" "$work/3r.wav" "$work/3b.wav" "$out/ptsound3.wav"

# 4, a command selected: a short wooden tick.
sox -r 22050 -c 2 -n "${fmt[@]}" "$out/ptsound4.wav" synth 0.035 sine 2093 sine 3136 remix 1,2v0.5 \
  fade q 0.001 0.035 0.03 gain -n -6

# A quiet tail on each: Qt's sound effect stops its stream as soon as it has
# handed over the last sample, dropping the ~0.1 s still buffered.
for f in "$out"/ptsound[1-4].wav; do
  sox "$f" "${fmt[@]}" "$work/padded.wav" pad 0 0.15
  mv "$work/padded.wav" "$f"
done

for f in "$out"/ptsound[1-4].wav; do
  printf '%s %ss\n' "$(basename "$f")" "$(soxi -D "$f")"
done
