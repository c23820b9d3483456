#!/usr/bin/env bash
# Makes the Wine prefix named by WINEPREFIX once: wineboot, then IPA P Gothic
# linked in for the Japanese texts. Safe to call from parallel tests.
set -euo pipefail
: "${WINEPREFIX:?}"
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
[ -f "$WINEPREFIX/.punitama-ready" ] && exit 0
wineboot -i >/dev/null 2>&1 || true
wineserver -w || true
font=/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf
cp "$font" "$WINEPREFIX/drive_c/windows/Fonts/"
reg=$(mktemp --suffix=.reg)
cat >"$reg" <<'REG'
REGEDIT4

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink]
"Tahoma"="ipagp.ttf,IPAPGothic"
"Microsoft Sans Serif"="ipagp.ttf,IPAPGothic"
"MS Shell Dlg"="ipagp.ttf,IPAPGothic"
"MS Shell Dlg 2"="ipagp.ttf,IPAPGothic"

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"MS PGothic"="IPAPGothic"
"ＭＳ Ｐゴシック"="IPAPGothic"
"MS UI Gothic"="IPAPGothic"
REG
wine regedit "$reg" >/dev/null 2>&1 || true
wineserver -w || true
rm -f "$reg"
touch "$WINEPREFIX/.punitama-ready"
