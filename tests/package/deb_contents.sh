#!/usr/bin/env bash
# What the .deb holds: exactly the program, its cues, its desktop entry,
# icons, manual, metadata and papers; the dependencies it declares; an entry
# that validates; icons that are the emblem enlarged pixel for pixel; the
# licence of LICENSE in Debian's copyright format.
#   deb_contents.sh PACKAGE_DIR SOURCE_DIR
set -euo pipefail
deb=$(ls "$1"/punitama_*.deb)
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

hicolor=./usr/share/icons/hicolor
expected="./usr/games/punitama
./usr/share/applications/example.punitama.punitama.desktop
./usr/share/applications/punitama-egg.desktop
./usr/share/doc/punitama/changelog.gz
./usr/share/doc/punitama/copyright
./usr/share/games/punitama/ptsound1.wav
./usr/share/games/punitama/ptsound2.wav
./usr/share/games/punitama/ptsound3.wav
./usr/share/games/punitama/ptsound4.wav
$hicolor/128x128/apps/punitama.png
$hicolor/256x256/apps/punitama.png
$hicolor/32x32/apps/punitama.png
$hicolor/64x64/apps/punitama.png
./usr/share/man/man6/punitama.6.gz
./usr/share/metainfo/example.punitama.punitama.metainfo.xml"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | LC_ALL=C sort)
[ "$files" = "$expected" ] || fail "files in the package:"$'\n'"$files"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
names=$(sed 's/([^)]*)//g; s/ //g' <<<"$depends" | tr ',|' '\n' | sort -u)
for need in libqt6widgets6 libqt6gui6 libpulse0 libsndfile1 fonts-ipafont-gothic libstdc++6; do
  grep -Fxq "$need" <<<"$names" || fail "no dependency on $need"
done
[ "$(dpkg-deb -f "$deb" Package)" = punitama ] || fail "package name"

dpkg-deb -x "$deb" "$work/root"
entry=$work/root/usr/share/applications/example.punitama.punitama.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate"
for line in 'Name=ぷにたま' 'Name[ja]=ぷにたま' 'Name[en]=Punitama' 'Icon=punitama' 'Exec=/usr/games/punitama' \
            'Path=/usr/share/games/punitama' 'Type=Application'; do
  grep -Fxq "$line" "$entry" || fail "the entry has no line $line"
done
# The entry the game's windows name: out of the menu, and with no icon, so a
# task manager that draws the matched entry's icon draws the window's instead.
egg=$work/root/usr/share/applications/punitama-egg.desktop
desktop-file-validate "$egg" || fail "desktop-file-validate punitama-egg.desktop"
for line in 'NoDisplay=true' 'StartupWMClass=punitama' 'Exec=/usr/games/punitama' 'Path=/usr/share/games/punitama'; do
  grep -Fxq "$line" "$egg" || fail "punitama-egg.desktop has no line $line"
done
grep -q '^Icon' "$egg" && fail "punitama-egg.desktop names an icon"
grep -q '^StartupWMClass=' "$entry" && fail "the menu's entry claims the windows' class"
grep -Eq '^Categories=(.*;)?Game;' "$entry" || fail "the entry is not in the Game category"
grep -Eq '^Comment=.+' "$entry" || fail "the entry has no Comment"

for n in 1 2 3 4; do
  cmp -s "$src/assets/sounds/ptsound$n.wav" "$work/root/usr/share/games/punitama/ptsound$n.wav" ||
    fail "ptsound$n.wav differs from the one in assets/sounds"
done
file "$work/root/usr/games/punitama" | grep -q ', stripped' || fail "the program is not stripped"

# The 32x32 icon is the emblem; each larger one is it with every pixel a
# uniform square block.
icons=$work/root/usr/share/icons/hicolor
differs() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
d=$(differs "$src/assets/icons/emblem.ico" "$icons/32x32/apps/punitama.png")
[ "$d" = 0 ] || fail "32x32 icon differs from the emblem in $d pixels"
for size in 32 64 128 256; do
  png=$icons/${size}x${size}/apps/punitama.png
  [ "$(identify -format '%wx%h %A' "$png")" = "${size}x${size} Blend" ] ||
    [ "$(identify -format '%wx%h %A' "$png")" = "${size}x${size} True" ] ||
    fail "$png is $(identify -format '%wx%h alpha %A' "$png")"
  convert "$png" -sample 32x32 "$work/down.png"
  d=$(differs "$work/down.png" "$icons/32x32/apps/punitama.png")
  [ "$d" = 0 ] || fail "${size}x${size} sampled down differs from the 32x32 in $d pixels"
  convert "$work/down.png" -sample "${size}x${size}" "$work/up.png"
  d=$(differs "$work/up.png" "$png")
  [ "$d" = 0 ] || fail "${size}x${size} is not made of uniform blocks ($d pixels off)"
done
# The copyright file: Debian's format 1.0, every file under the licence of
# LICENSE, word for word, held by the holder LICENSE names.
copyright=$work/root/usr/share/doc/punitama/copyright
[ "$(head -1 "$copyright")" = 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ] ||
  fail "the copyright file is not in the machine-readable format 1.0"
holder=$(sed -n 's/^Copyright (c) //p' "$src/LICENSE")
[ -n "$holder" ] || fail "LICENSE names no copyright holder"
grep -Fxq "Copyright: $holder" "$copyright" || fail "the copyright file does not name $holder"
awk '/^Files: \*$/ {f = 1; next} f && /^License:/ {print; exit}' "$copyright" | grep -Fxq 'License: Expat' ||
  fail "the files are not under the MIT (Expat) licence"
# The stand-alone paragraph holds the text; the Files paragraph only names it.
awk 'prev == "" && /^License: Expat$/ {f = 1} {prev = $0} f && /^ / {sub(/^ /, ""); if ($0 == ".") $0 = ""; print; next}
     f && !/^License:/ {exit}' \
  "$copyright" >"$work/licence.deb"
sed -n '/^Permission is hereby granted/,$p' "$src/LICENSE" >"$work/licence.src"
diff "$work/licence.src" "$work/licence.deb" || fail "the Expat text differs from LICENSE"

# The papers and metadata name the version being packaged.
version=$(dpkg-deb -f "$deb" Version)
zcat "$work/root/usr/share/doc/punitama/changelog.gz" | head -1 | grep -Fq "punitama ($version) " ||
  fail "the changelog's latest entry is not version $version"
grep -Fq "<release version=\"$version\"" "$work/root/usr/share/metainfo/example.punitama.punitama.metainfo.xml" ||
  fail "the metadata lists no release $version"
for text in "$entry" "$egg" "$copyright" "$work/root/usr/share/metainfo/example.punitama.punitama.metainfo.xml"; do
  grep -H '@[A-Z_]*@' "$text" && fail "$(basename "$text") still holds a placeholder"
done

[ $status = 0 ] && echo "package contents ok: $(basename "$deb")"
exit $status
