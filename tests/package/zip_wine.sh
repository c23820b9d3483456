#!/usr/bin/env bash
# The unpacked Windows zip under Wine: the probe starts punitama.exe in its
# folder, finds its window with the title, presses Z and Esc; cue 4, read from
# the WAV beside the exe, must reach the sound server. The folder is named in
# Japanese and Wine runs in the C locale (with UTF-8 file names), whose ANSI
# code page cannot spell it.
#   zip_wine.sh PACKAGE_DIR PROBE     (PUNITAMA_WINEPREFIX: the build tree's prefix)
set -euo pipefail
zip=$(ls "$1"/punitama-*-windows.zip)
probe=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/../harness/session.sh"
status=0
fail() { echo "FAIL: $*"; status=1; }

unpacked=$harness_tmp/ゲーム/ぷにたま
mkdir -p "$unpacked"
unzip -q "$zip" -d "$unpacked"
folder=$unpacked/$(basename "$zip" .zip)
export LC_ALL=C.UTF-8
cp "$probe" "$harness_tmp/probe.exe"

harness_x
harness_wine
harness_sound sink
heard=$harness_tmp/heard.raw
harness_record "$heard"

report=$harness_tmp/report.txt
# The probe and the game share one named desktop, so the probe sees its windows.
harness_wine_desktop 120 "$(harness_winpath "$harness_tmp/probe.exe")" zip "$(harness_winpath "$report")" \
  "$(harness_winpath "$folder")" || true
cat "$report" 2>/dev/null || echo "no report from the probe"
grep -q '^result pass' "$report" 2>/dev/null || fail "the probe did not pass"

harness_record_stop
peak=$(harness_peak "$heard")
echo "recorded peak amplitude: ${peak:-none}"
awk -v p="${peak:-0}" 'BEGIN { exit !(p > 0.05) }' || fail "nothing was heard from the cues beside the exe (expected a peak above 0.05)"
exit $status
