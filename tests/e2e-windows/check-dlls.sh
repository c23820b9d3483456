#!/usr/bin/env bash
# The program files import nothing but Windows' own DLLs: the C and C++
# runtimes are linked in, so the .exe runs wherever it is copied.
set -euo pipefail
system_dlls='^(kernel32|user32|gdi32|comctl32|comdlg32|shell32|advapi32|ole32|oleaut32|windowscodecs|winmm|msvcrt|uxtheme|shlwapi|version)\.dll$'
status=0
for exe in "$@"; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
  echo "$(basename "$exe"): ${dlls//$'\n'/ }"
  [ -n "$dlls" ] || { echo "no imports read from $exe"; status=1; }
  for dll in $dlls; do
    if ! echo "$dll" | tr '[:upper:]' '[:lower:]' | grep -Eq "$system_dlls"; then
      echo "FAIL: $exe needs $dll, which Windows does not ship"
      status=1
    fi
  done
  # comctl32 is loaded with the birth window: Wine's, as it loads, decodes
  # three 256 x 256 icons the game would hold all along.
  if grep -qix 'comctl32.dll' <<<"$dlls"; then
    echo "FAIL: $exe loads comctl32 at start"
    status=1
  fi
  # The subsystem: a window program, with no console.
  headers=$(x86_64-w64-mingw32-objdump -p "$exe")
  grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || {
    echo "FAIL: $exe is not a GUI-subsystem program"; status=1; }
done
exit $status
