#!/usr/bin/env bash
# The Win32 display tests under Wine at 96, 120, 144 and 192 dpi: the
# prefix's LogPixels set to each in turn, the whole test program run at each,
# told which scale the system must give it.
#   display_scales.sh TESTS.exe
set -euo pipefail
tests=${1:?usage: display_scales.sh TESTS.exe}
# shellcheck source=../harness/session.sh
. "$(dirname "${BASH_SOURCE[0]}")/../harness/session.sh"
harness_x
harness_wine
status=0
# PUNITAMA_DISPLAY_DPIS picks fewer, to try one by hand.
for dpi in ${PUNITAMA_DISPLAY_DPIS:-96 120 144 192}; do
  # Wine takes the user's setting; the machine's is the fallback it keeps in step.
  timeout 60 wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  timeout 60 wine reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  timeout 30 wineserver -w || true
  echo "== $dpi dpi"
  if ! PUNITAMA_EXPECT_DPI=$dpi WINEDLLOVERRIDES="$WINEDLLOVERRIDES" timeout 120 wine "$tests" 2>&1 | tr -d '\r' |
    tee "$harness_tmp/out-$dpi.txt" | grep -E '^\[  (PASSED|FAILED|SKIPPED) |Failure|expected|Which is|Value of|at [0-9]+ dpi'; then
    status=1
  fi
  grep -q '^\[  PASSED  \]' "$harness_tmp/out-$dpi.txt" && ! grep -q '^\[  FAILED  \]' "$harness_tmp/out-$dpi.txt" ||
    { echo "display tests failed at $dpi dpi"; sed -n '1,200p' "$harness_tmp/out-$dpi.txt" | tail -n 60; status=1; }
done
exit $status
