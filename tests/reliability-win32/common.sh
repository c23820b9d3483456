# shellcheck shell=bash
# What the Windows reliability tests share: a session of the harness
# (tests/harness/session.sh) and the end of a run, which keeps what a failed
# run wrote for a look.
. "$(dirname "${BASH_SOURCE[0]}")/../harness/session.sh"

# reliability_finish FAIL BUILD [CASE]: no Wine process of the run may be
# left; exits with the run's status.
reliability_finish() {
  local fail=$1 build=$2 case=${3:-} stray keep
  stray=$(harness_wine_leftovers)
  [ -z "$stray" ] || { echo "FAIL: Wine processes left: $stray"; fail=1; }
  if [ "$fail" != 0 ]; then
    keep=$build/reliability-win32/failed-$(basename "$0" .sh)${case:+-$case}
    rm -rf "$keep" && mkdir -p "$keep" && cp "$harness_tmp"/*.txt "$keep"/ 2>/dev/null || true
    echo "kept in $keep"
  fi
  exit "$fail"
}
