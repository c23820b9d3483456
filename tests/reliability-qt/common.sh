# shellcheck shell=bash
# What the reliability tests share: the harness's session (desktop and sound
# server: tests/harness/session.sh), the built programs, four test tones of
# distinct pitch, and a check that fails the test with a message.
#   reliability_setup BUILD_DIR    sets the program paths
set -euo pipefail
here_reliability=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here_reliability/../harness/session.sh"

# shellcheck disable=SC2034,SC2317  # for the tests that source this
reliability_setup() {
  build=$(cd "$1" && pwd)
  testbuild=$build/app/punitama-testbuild
  soakbuild=$build/tests/reliability-qt/punitama-soakbuild
  trace_check=$build/tests/harness/trace_check
  tone_track=$build/tests/harness/tone-track
  # Under the sanitizers the game has to end through main for LeakSanitizer
  # to look: the soak build's EndProgram leaves the event loop, not the process.
  if grep -q '^PUNITAMA_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
    testbuild=$soakbuild
  fi
  # The probe is a test tool, not the program under test.
  export HARNESS_X_PROBE=$build/tests/harness/x-probe
  probe() { ASAN_OPTIONS=detect_leaks=0 "$HARNESS_X_PROBE" "$@"; }
  work=$harness_tmp/work
  mkdir -p "$work"
}

# The harness's stand-in cues, 250 ms each, at the pitches trace_check listens for.
make_tones() {
  "$here_reliability/../harness/make-tones.sh" "$1" 0.25 0.8
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Waits until FILE has a line matching PATTERN, for at most SECONDS.
await_line() {
  local file=$1 pattern=$2 seconds=$3
  local until=$((SECONDS + seconds))
  while ! grep -q -- "$pattern" "$file" 2>/dev/null; do
    [ $SECONDS -lt $until ] || return 1
    sleep 0.02
  done
}

# Sets exit_status to that of background pid PID, waiting at most SECONDS
# ("timeout" if it is still running then).
# shellcheck disable=SC2034  # for the tests that source this
await_exit() {
  local pid=$1 seconds=$2
  local until=$((SECONDS + seconds))
  exit_status=timeout
  while [ -z "$(awk '/^State:/ && $2 == "Z"' "/proc/$pid/status" 2>/dev/null)" ] && kill -0 "$pid" 2>/dev/null; do
    [ $SECONDS -lt $until ] || return 0
    sleep 0.02
  done
  exit_status=0
  wait "$pid" || exit_status=$?
}
