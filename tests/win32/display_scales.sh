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
  # Wine takes the user's setting; the machine's is the fallback it keeps in
  # step. No window manager runs here: with Wine's windows left unmanaged it
  # does not wait for one to withdraw each window it hides (2 s each).
  printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"LogPixels"=dword:%08x\n\n[HKEY_CURRENT_CONFIG\\Software\\Fonts]\n"LogPixels"=dword:%08x\n\n[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\n"Managed"="N"\n' \
    "$dpi" "$dpi" >"$harness_tmp/scale.reg"
  timeout 60 wine reg import "$(harness_winpath "$harness_tmp/scale.reg")" >/dev/null 2>&1
  timeout 30 wineserver -w || true
  out=$harness_tmp/out-$dpi.txt
  PUNITAMA_EXPECT_DPI=$dpi timeout 120 wine "$tests" 2>&1 | tr -d '\r' >"$out" || true
  echo "== $dpi dpi: $(grep -E '^\[  (PASSED|FAILED|SKIPPED)  \] [0-9]' "$out" | tr '\n' ' ')"
  if ! grep -q '^\[  PASSED  \]' "$out" || grep -q '^\[  FAILED  \]' "$out"; then
    echo "display tests failed at $dpi dpi:"
    grep -E -A8 'Failure|^\[  FAILED' "$out" | head -n 150
    status=1
  fi
done
exit $status
