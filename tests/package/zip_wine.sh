#!/usr/bin/env bash
# The unpacked Windows zip under Wine: the probe starts punitama.exe in its
# folder, finds its window with the title, presses Z and Esc; cue 4, read from
# the WAV beside the exe, must reach the sound server.
#   zip_wine.sh PACKAGE_DIR PROBE WINEPREFIX
set -euo pipefail
zip=$(ls "$1"/punitama-*-windows.zip)
probe=$2
export WINEPREFIX=$3 WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/session.sh"
cleanup() {
  wineserver -k 2>/dev/null || true
  session_end
}
trap cleanup EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

"$here/../../tools/wine-prefix.sh"
unzip -q "$zip" -d "$session_dir/unpacked"
folder=$session_dir/unpacked/$(basename "$zip" .zip)
cp "$probe" "$session_dir/zip_probe.exe"

session_x
heard=$session_dir/heard.raw
session_sound "$heard"

win() { echo "Z:${1//\//\\}"; }
report=$session_dir/report.txt
# The probe and the game share one named desktop, so the probe sees its windows.
wine explorer /desktop=package,800x600 "$(win "$session_dir/zip_probe.exe")" "$(win "$report")" "$(win "$folder")" \
  >/dev/null 2>&1 &
for _ in $(seq 600); do
  grep -q '^result ' "$report" 2>/dev/null && break
  sleep 0.1
done
cat "$report" 2>/dev/null || echo "no report from the probe"
grep -q '^result pass' "$report" 2>/dev/null || fail "the probe did not pass"

peak=$(session_peak "$heard")
echo "recorded peak amplitude: ${peak:-none}"
awk -v p="${peak:-0}" 'BEGIN { exit !(p > 0.05) }' || fail "nothing was heard from the cues beside the exe"
exit $status
