#!/usr/bin/env bash
# The soaks' judge of memory growth, on series of the shapes soaks give.
#   growth_test.sh
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
failures=0
# case NAME EXPECTED(pass|fail) SAMPLES...
case_() {
  local name=$1 expected=$2 got=pass out
  shift 2
  out=$(printf '%s\n' "$@" | "$here/growth.sh") || got=fail
  if [ "$got" = "$expected" ]; then echo "ok: $name ($out)"; else echo "FAIL: $name: $got, not $expected ($out)"; failures=$((failures + 1)); fi
}
# 20 samples of a leak: START kB, then STEP kB more each.
leak() { awk -v a="$1" -v d="$2" 'BEGIN { for (i = 0; i < 20; i++) printf "%d ", a + i * d }'; }
# shellcheck disable=SC2046
{
  case_ "flat" pass $(leak 24000 0)
  # Wine's heap a megabyte up and back down again, in either half.
  case_ "a swing late in the run" pass 23600 23600 23600 23600 23600 23600 23600 23600 23600 23600 \
    23600 23600 24600 24600 24600 24600 23600 23600 23600 23600
  case_ "swings all along" pass 23600 24600 23600 24600 24600 23600 23600 24600 23600 24600 \
    23600 24600 24600 23600 24600 23600 23600 24600 24600 23600
  # 300 bytes a tick, samples 5,000 ticks apart (the Win32 soak): 1.5 MB a sample.
  case_ "a leak of 300 bytes a tick" fail $(leak 23600 1465)
  # The same leak in the short soak on X: 600 ticks a sample.
  case_ "the same leak, samples 600 ticks apart" fail $(leak 23600 176)
  # The same, with the heap's swing on top of it.
  case_ "a leak under a swing" fail 23600 24600 23776 24776 23952 24952 24128 25128 24304 25304 \
    24480 25480 24656 25656 24832 25832 25008 26008 25184 26184
  case_ "too few samples" fail 24000 24000 24000
}
[ $failures -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
