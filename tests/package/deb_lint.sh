#!/usr/bin/env bash
# The .deb as Debian's own tools see it: lintian finds no error and no warning;
# the AppStream metadata validates and points at the package's desktop entry,
# with names and summaries in Japanese and English; its id, its file and the
# menu entry's file agree, so a software centre knows the installed game as
# its own; the menu entry's keywords find the game in every language; the manual page renders
# without a warning and says what a player needs.
#   deb_lint.sh PACKAGE_DIR
set -euo pipefail
deb=$(ls "$1"/punitama_*.deb)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }
export LC_ALL=C.UTF-8

# Every tag down to the pedantic ones is shown; errors and warnings fail.
# (As root lintian says on stderr that it would rather not be; that is no tag.)
lintian --display-level '>=pedantic' --display-experimental --show-overrides "$deb" >"$work/lintian.txt" 2>"$work/lintian.err" ||
  true
echo "lintian on $(basename "$deb"):"
cat "$work/lintian.txt"
grep -v '^running with root privileges is not recommended!$' "$work/lintian.err" && fail "lintian reported a problem of its own"
grep -Eq '^[EW]: ' "$work/lintian.txt" && fail "lintian found errors or warnings"

dpkg-deb -x "$deb" "$work/root"
share=$work/root/usr/share

metainfo=$(ls "$share"/metainfo/*.metainfo.xml)
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli validate"
python3 - "$metainfo" "$share/applications" <<'PY' || fail "the metadata"
import os, sys
import xml.etree.ElementTree as ET

root = ET.parse(sys.argv[1]).getroot()
lang = "{http://www.w3.org/XML/1998/namespace}lang"
problems = []
def texts(tag):
    return {e.get(lang, "en"): (e.text or "").strip() for e in root.findall(tag)}
if root.get("type") != "desktop-application":
    problems.append("not a desktop application")
for tag in ("name", "summary"):
    found = texts(tag)
    for want in ("en", "ja"):
        if not found.get(want):
            problems.append(f"no {tag} in {want}")
expected = {"metadata_license": "CC0-1.0", "project_license": "MIT"}
for tag, value in expected.items():
    if root.findtext(tag) != value:
        problems.append(f"{tag} is {root.findtext(tag)!r}, not {value}")
launchables = [e.text for e in root.findall("launchable") if e.get("type") == "desktop-id"]
entries = sorted(e for e in os.listdir(sys.argv[2])
                 if "NoDisplay=true" not in open(os.path.join(sys.argv[2], e), encoding="utf-8").read().splitlines())
if launchables != entries:
    problems.append(f"launchable {launchables} is not the package's menu entry {entries}")
# A desktop application's id is its desktop entry's name, and its metadata
# file is named after it.
cid = (root.findtext("id") or "").strip()
if entries != [cid + ".desktop"]:
    problems.append(f"the id {cid!r} is not the menu entry's name {entries}")
if os.path.basename(sys.argv[1]) != cid + ".metainfo.xml":
    problems.append(f"the metadata file {os.path.basename(sys.argv[1])} is not named after the id {cid!r}")
# Searched by name or keyword, the game is found as punitama, egg and tamago
# whichever language the desktop speaks: each language's Keywords, or the
# untranslated ones where it has none, together with its Name.
if entries:
    lines = open(os.path.join(sys.argv[2], entries[0]), encoding="utf-8").read().splitlines()
    keys = dict(line.split("=", 1) for line in lines if "=" in line and not line.startswith("#"))
    langs = {k[k.index("[") + 1:-1] for k in keys if "[" in k} | {"C"}
    for want_lang in sorted(langs):
        def localised(key):
            return keys.get(f"{key}[{want_lang}]", keys.get(key, ""))
        words = {w.casefold() for w in localised("Keywords").split(";") if w}
        words.add(localised("Name").casefold())
        missing = [w for w in ("punitama", "egg", "tamago") if w not in words]
        if missing:
            problems.append(f"in locale {want_lang} the entry is not found as {missing}")
rating = root.find("content_rating")
if rating is None or not (rating.get("type") or "").startswith("oars-"):
    problems.append("no OARS content rating")
if not root.findall("description/p"):
    problems.append("no description")
for p in problems:
    print("metadata:", p)
sys.exit(1 if problems else 0)
PY

# The manual as man shows it: no warning from man or from groff (the page is
# UTF-8, which man passes through preconv), then the page's own words.
manpage=$share/man/man6/punitama.6.gz
zcat "$manpage" >"$work/punitama.6"
man_warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$manpage" 2>&1 >/dev/null)
[ -z "$man_warnings" ] || fail "man --warnings: $man_warnings"
groff_warnings=$(groff -k -man -ww -z -Tutf8 "$work/punitama.6" 2>&1)
[ -z "$groff_warnings" ] || fail "groff -ww: $groff_warnings"
MANWIDTH=80 man -l "$manpage" 2>/dev/null | col -b >"$work/page.txt"
entry_path=$(sed -n 's/^Path=//p' "$share/applications/example.punitama.punitama.desktop")
for text in NAME SYNOPSIS DESCRIPTION 'HOW TO PLAY' FILES 'EXIT STATUS' 'Z, 1, keypad 1' 'X, 2, keypad 2' Esc \
            '：あたためる' '：なでる' pink yellow green aquamarine hatches ptsound1.wav ptsound2.wav ptsound3.wav \
            ptsound4.wav 'working directory' "$entry_path" /usr/share/doc/punitama/copyright; do
  grep -Fq -- "$text" "$work/page.txt" || fail "the manual page does not say $text"
done
grep -n '@[A-Z_]*@' "$work/punitama.6" && fail "the manual page still holds a placeholder"

[ $status = 0 ] && echo "lintian, metadata and manual ok: $(basename "$deb")"
exit $status
