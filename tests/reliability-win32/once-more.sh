#!/usr/bin/env bash
# Runs a recorded-audio check a second time when the first fails: under Wine
# the sound path falls behind on a busy machine and cues go unheard, while a
# broken cue path fails both attempts.
"$@" && exit 0
echo "-- the first attempt failed; once more"
exec "$@"
