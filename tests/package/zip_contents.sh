#!/usr/bin/env bash
# What the Windows zip holds: one folder with the program, its four cues beside
# it, the read-me and the licence, nothing else; the program's version
# resource in the language it declares, with the licence's copyright line.
#   zip_contents.sh PACKAGE_DIR SOURCE_DIR
set -euo pipefail
zip=$(ls "$1"/punitama-*-windows.zip)
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

top=$(basename "$zip" .zip)
expected="$top/LICENSE.txt
$top/ptsound1.wav
$top/ptsound2.wav
$top/ptsound3.wav
$top/ptsound4.wav
$top/punitama.exe
$top/readme.txt"
files=$(unzip -Z1 "$zip" | grep -v '/$' | LC_ALL=C sort)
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
for text in 'punitama.exe' '【ぷにたま】' 'Esc' 'Z / 1' 'X / 2' 'Double-click' 'ダブルクリック' \
  'Windows 11' 'Combine taskbar' 'badge' 'しるし' 'Num Lock' 'few minutes' '数分' 'your points' '点数' \
  'Closing that window ends the game' 'ゲームはおわります'; do
  grep -Fq "$text" "$readme" || fail "readme.txt does not mention $text"
done
for text in 'MIT ライセンス' 'LICENSE.txt をごらんください' 'under the MIT License' 'LICENSE.txt in this folder'; do
  grep -Fq "$text" "$readme" || fail "readme.txt does not name the licence: no $text"
done

licence=$folder/LICENSE.txt
tr -d '\r' <"$licence" | cmp -s - "$src/LICENSE" || fail "LICENSE.txt is not LICENSE"
lf=$(tr -cd '\n' <"$licence" | wc -c)
crlf=$(grep -c $'\r$' "$licence" || true)
[ "$lf" -gt 0 ] && [ "$lf" = "$crlf" ] || fail "LICENSE.txt lines do not all end in CRLF ($crlf of $lf)"

# The version resource read back from the program: windres writes each
# LANGUAGE it meets, then the resources in it.
x86_64-w64-mingw32-windres -i "$folder/punitama.exe" -O rc -o "$work/resources.rc" ||
  fail "windres could not read the program's resources"
version=$(awk '/^LANGUAGE / {lang = $0} /VERSIONINFO$/ {f = 1; print lang} f {print} f && /^END$/ {exit}' \
  "$work/resources.rc" 2>/dev/null || true)
echo "$version"
# "LANGUAGE primary, sub" is the language id sub * 1024 + primary.
lang_line=$(sed -n '1s/^LANGUAGE \([0-9]*\), \([0-9]*\)$/\1 \2/p' <<<"$version")
block=$(sed -n 's/^ *BLOCK "\([0-9A-Fa-f]\{4\}\)\([0-9A-Fa-f]\{4\}\)"$/\1 \2/p' <<<"$version")
translation=$(sed -n 's/^ *VALUE "Translation", 0x\([0-9a-fA-F]*\), \([0-9]*\)$/\1 \2/p' <<<"$version")
if [ -z "$lang_line" ] || [ -z "$block" ] || [ -z "$translation" ]; then
  fail "no version resource with a language, a string block and a translation table"
else
  read -r primary sub <<<"$lang_line"
  read -r block_lang block_cp <<<"$block"
  read -r tr_lang tr_cp <<<"$translation"
  resource_lang=$(printf '%04X' $((sub * 1024 + primary)))
  [ "${block_lang^^}" = "$resource_lang" ] || fail "strings in language $block_lang, resource in $resource_lang"
  [ "$(printf '%04X' "0x$tr_lang")" = "${block_lang^^}" ] && [ "$((16#$block_cp))" = "$tr_cp" ] ||
    fail "the translation table ($translation) is not the string block's ($block)"
  # US English declared: the strings are written in plain English text.
  if [ "${block_lang^^}" = 0409 ]; then
    LC_ALL=C grep -n '[^ -~]' <<<"$version" && fail "the version strings are not all plain English text"
  fi
fi
holder=$(grep -m1 '^Copyright (c) ' "$src/LICENSE")
grep -Fq "VALUE \"LegalCopyright\", \"$holder" <<<"$version" ||
  fail "no LegalCopyright line starting with '$holder'"
grep -Fq 'VALUE "OriginalFilename", "punitama.exe"' <<<"$version" || fail "the resource names another program"

[ $status = 0 ] && echo "zip contents ok: $(basename "$zip")"
exit $status
