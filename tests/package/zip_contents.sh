#!/usr/bin/env bash
# What the Windows zip holds: one folder with the program, its four cues beside
# it and the read-me, nothing else.
#   zip_contents.sh PACKAGE_DIR SOURCE_DIR
set -euo pipefail
zip=$(ls "$1"/punitama-*-windows.zip)
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

top=$(basename "$zip" .zip)
expected="$top/ptsound1.wav
$top/ptsound2.wav
$top/ptsound3.wav
$top/ptsound4.wav
$top/punitama.exe
$top/readme.txt"
files=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
[ "$files" = "$expected" ] || fail "files in the zip:"$'\n'"$files"

unzip -q "$zip" -d "$work"
folder=$work/$top
for n in 1 2 3 4; do
  cmp -s "$src/assets/sounds/ptsound$n.wav" "$folder/ptsound$n.wav" ||
    fail "ptsound$n.wav differs from the one in assets/sounds"
done
headers=$(x86_64-w64-mingw32-objdump -p "$folder/punitama.exe")
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || fail "punitama.exe is not a window program"
resources=$(x86_64-w64-mingw32-objdump -h "$folder/punitama.exe" | awk '{print $2}')
grep -qx '.rsrc' <<<"$resources" || fail "punitama.exe carries no resources (icon, version, manifest)"

readme=$folder/readme.txt
[ "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "readme.txt has no UTF-8 byte order mark"
iconv -f UTF-8 -t UTF-8 "$readme" >/dev/null || fail "readme.txt is not UTF-8"
lf=$(tr -cd '\n' <"$readme" | wc -c)
crlf=$(grep -c $'\r$' "$readme" || true)
[ "$lf" -gt 0 ] && [ "$lf" = "$crlf" ] || fail "readme.txt lines do not all end in CRLF ($crlf of $lf)"
for text in 'punitama.exe' '【ぷにたま】' 'Esc' 'Z / 1' 'X / 2' 'Double-click' 'ダブルクリック'; do
  grep -Fq "$text" "$readme" || fail "readme.txt does not mention $text"
done
[ $status = 0 ] && echo "zip contents ok: $(basename "$zip")"
exit $status
