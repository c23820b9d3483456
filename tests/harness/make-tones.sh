#!/usr/bin/env bash
# Writes stand-in cues ptsound1.wav to ptsound4.wav into DIR: steady sine
# tones of one pitch each (400, 700, 1100 and 1700 Hz, far enough apart to
# tell by zero crossings; tone_track.cpp knows them), SECONDS long, 22.05 kHz
# 16-bit PCM mono (Qt Multimedia rejects 32-bit samples).
#   make-tones.sh DIR [SECONDS [VOLUME]]      (default 0.25 s at 0.8)
set -euo pipefail
dir=${1:?usage: make-tones.sh DIR [SECONDS [VOLUME]]}
seconds=${2:-0.25}
volume=${3:-0.8}
mkdir -p "$dir"
n=1
for hz in 400 700 1100 1700; do
  sox -D -n -r 22050 -b 16 -c 1 -e signed-integer "$dir/ptsound$n.wav" synth "$seconds" sine "$hz" vol "$volume"
  n=$((n + 1))
done
