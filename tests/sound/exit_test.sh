#!/usr/bin/env bash
# A program that plays bursts of cues and then returns from main, through every
# destructor, 200 times in a row: against a null sink, and with no sound server
# at all. Every run must end at once with status 0 and print nothing. The exit
# comes at a different moment of the cue's life each time (still opening,
# sounding, draining, gone).
#   exit_test.sh PROBE SOUNDS-DIR
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
probe=$(realpath "$1")
sounds=$(realpath "$2")
. "$here/../harness/session.sh"

work=$harness_tmp/work
mkdir "$work"
cd "$work"
cp "$sounds"/ptsound[1-4].wav .

runs=200
failures=0
run_all() {  # run_all ENVIRONMENT
  local environment=$1 i status
  for i in $(seq $runs); do
    status=0
    timeout 20 "$probe" burst 30 ptsound4.wav play ptsound1.wav wait $((i % 9 * 15)) \
      burst 30 ptsound3.wav play ptsound2.wav wait $((i % 4 * 20)) return >out.txt 2>&1 || status=$?
    if [ $status -ne 0 ] || [ -s out.txt ]; then
      echo "FAIL: run $i with $environment: exit status $status"
      sed 's/^/  /' out.txt
      failures=$((failures + 1))
    fi
  done
  echo "done: $runs runs with $environment"
}

harness_sound sink
run_all "a null sink"
harness_sound none
run_all "no sound server"

[ $failures -eq 0 ] || { echo "$failures run(s) failed"; exit 1; }
