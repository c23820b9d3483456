#!/usr/bin/env bash
# Makes a build tree's Wine prefix, once: wineboot, sound through PulseAudio
# only, and IPA P Gothic standing in for the Japanese Windows fonts. Safe to
# call from tests running side by side; fails loudly when the fonts did not
# take, rather than leave a prefix in which Japanese texts are set in the
# wrong font.
#   wine-prefix.sh PREFIX
set -euo pipefail
prefix=${1:?usage: wine-prefix.sh PREFIX}
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
# The marker holds this script's own digest, so a prefix made by an older
# version of it is made again rather than reused.
recipe=$(sha256sum "${BASH_SOURCE[0]}" | cut -d' ' -f1)
[ "$(cat "$prefix/.punitama-ready" 2>/dev/null)" = "$recipe" ] && exit 0
rm -rf "$prefix"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "wine-prefix: $*" >&2
  exit 1
}
# No X server needed for any of this.
unset DISPLAY
timeout 300 wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log" >&2; fail "wineboot failed"; }
timeout 120 wineserver -w || true
cp /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf "$prefix/drive_c/windows/Fonts/"

# regedit reads a REGEDIT4 file in the ANSI code page, which garbles the
# full-width name; this header, in UTF-16LE with its byte-order mark, keeps it.
cat >"$work/fonts.txt" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink]
"Tahoma"="ipagp.ttf,IPAPGothic"
"Microsoft Sans Serif"="ipagp.ttf,IPAPGothic"
"MS Shell Dlg"="ipagp.ttf,IPAPGothic"
"MS Shell Dlg 2"="ipagp.ttf,IPAPGothic"

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"MS PGothic"="IPAPGothic"
"ＭＳ Ｐゴシック"="IPAPGothic"
"MS UI Gothic"="IPAPGothic"

[HKEY_CURRENT_USER\Software\Wine\Drivers]
"Audio"="pulse"
REG
{ printf '\xef\xbb\xbf'; sed 's/$/\r/' "$work/fonts.txt"; } | iconv -f UTF-8 -t UTF-16LE >"$work/fonts.reg"
timeout 120 wine regedit "$(winepath -w "$work/fonts.reg" 2>/dev/null || echo "$work/fonts.reg")" \
  >"$work/regedit.log" 2>&1 || { cat "$work/regedit.log" >&2; fail "regedit failed"; }
timeout 120 wineserver -w || true

# Read back: every name must be there exactly as written. `reg query` prints
# through the console's OEM code page, which turns the full-width name into
# "MS P????" however it is stored; `reg export` writes UTF-16, unchanged.
timeout 120 wine reg export 'HKCU\Software\Wine\Fonts\Replacements' "$(winepath -w "$work/back.reg")" /y \
  >"$work/export.log" 2>&1 || { cat "$work/export.log" >&2; fail "reg export failed"; }
iconv -f UTF-16 -t UTF-8 "$work/back.reg" | tr -d '\r' >"$work/replacements.txt"
for name in "MS PGothic" "ＭＳ Ｐゴシック" "MS UI Gothic"; do
  grep -Fqx "\"$name\"=\"IPAPGothic\"" "$work/replacements.txt" || {
    echo "expected \"$name\"=\"IPAPGothic\" under HKCU\\Software\\Wine\\Fonts\\Replacements; read back:" >&2
    sed 's/^/  /' "$work/replacements.txt" >&2
    fail "the font replacements did not take"
  }
done
timeout 120 wine reg query 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v Tahoma 2>&1 |
  tr -d '\r' | grep -q 'ipagp.ttf,IPAPGothic' || fail "the font link for Tahoma did not take"
timeout 120 wine reg query 'HKCU\Software\Wine\Drivers' /v Audio 2>&1 | tr -d '\r' | grep -Eq 'REG_SZ +pulse$' ||
  fail "the audio driver setting did not take"
timeout 120 wineserver -w || true
echo "$recipe" >"$prefix/.punitama-ready"
