#!/usr/bin/env bash
# The .deb on this machine: installs with apt-get, the game started as its
# desktop entry says (Exec in Path, with Qt's platform set to Wayland) shows
# its window with the title, plays cue 4 from the installed cues when Z is
# pressed and ends on Esc; then the package goes away without a trace. Needs root (or password-less sudo); skips (77)
# otherwise, and when punitama is already installed, which it leaves alone.
#   deb_install.sh PACKAGE_DIR X_PROBE
set -euo pipefail
deb=$(realpath "$(ls "$1"/punitama_*.deb)")
export HARNESS_X_PROBE=$2
probe=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# One install at a time on this machine, whichever build tree runs it.
exec 8>/tmp/punitama-deb-install.lock
flock -w 300 8 || { echo "FAIL: another run holds the install lock"; exit 1; }
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo -n true 2>/dev/null || { echo "skipped: installing needs root"; exit 77; }
  sudo=(sudo -n)
fi
if dpkg-query -W -f='${Status}' punitama 2>/dev/null | grep -q 'install ok installed'; then
  echo "skipped: punitama is already installed here"
  exit 77
fi
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=120)

. "$here/../harness/session.sh"
installed=no
game=""
# shellcheck disable=SC2317  # run by the trap
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  harness_cleanup
  if [ "$installed" = yes ]; then "${apt[@]}" purge punitama >/dev/null 2>&1 || true; fi
}
trap cleanup EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

installed=yes
"${apt[@]}" install --no-install-recommends "$deb" >"$harness_tmp/apt.log" 2>&1 ||
  { cat "$harness_tmp/apt.log"; fail "apt-get install"; exit 1; }

entry=/usr/share/applications/example.punitama.punitama.desktop
exec_line=$(sed -n 's/^Exec=//p' "$entry")
path=$(sed -n 's/^Path=//p' "$entry")
echo "entry: Exec=$exec_line Path=$path"
# man finds the page by the program's name (unless dpkg is told to leave
# manual pages out, as in slimmed-down images).
if grep -rqs '^path-exclude=/usr/share/man' /etc/dpkg/dpkg.cfg /etc/dpkg/dpkg.cfg.d; then
  echo "note: dpkg leaves manual pages out on this machine"
else
  [ "$(man -w punitama 2>/dev/null)" = /usr/share/man/man6/punitama.6.gz ] || fail "man -w punitama: $(man -w punitama 2>&1)"
fi

harness_x || { fail "no X server"; exit 1; }
harness_wm openbox || { fail "no desktop"; exit 1; }
harness_sound sink || { fail "no sound server"; exit 1; }
heard=$harness_tmp/heard.raw
harness_record "$heard" || { fail "no recording"; exit 1; }

# As a launcher does: in the entry's folder, with the session's PATH; and
# with Qt told to use Wayland, as Sway's and Hyprland's users often have it:
# the game runs on X11 all the same.
# shellcheck disable=SC2086  # the entry's Exec line, split as a launcher splits it
(cd "$path" && exec env PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games QT_QPA_PLATFORM=wayland \
  $exec_line >"$harness_tmp/game.log" 2>&1) &
game=$!
wid=$("$probe" find "$game" 10 '【ぷにたま】' || true)
if [ -z "$wid" ]; then
  cat "$harness_tmp/game.log"
  fail "no window titled 【ぷにたま】"
  exit 1
fi
title=$("$probe" caption "$wid")
echo "title: $title"
[ "$title" = '【ぷにたま】' ] || fail "the window's _NET_WM_NAME is not the title"
# Task managers match the window to an entry by the entry it names, or by its
# class: either way to the hidden one without an icon.
egg=/usr/share/applications/punitama-egg.desktop
wm_class=$("$probe" class "$wid")
startup_class=$(sed -n 's/^StartupWMClass=//p' "$egg")
[ "$wm_class" = "$startup_class $startup_class" ] ||
  fail "window class ($wm_class) is not the StartupWMClass of $egg ($startup_class)"
named=$("$probe" entry "$wid")
[ "$named" = punitama-egg ] || fail "the window names the entry '$named', not punitama-egg"

"$probe" keys "$wid" z || fail "could not activate the window"
caption=""
for _ in $(seq 100); do
  caption=$("$probe" caption "$wid")
  [ "$caption" = '：あたためる' ] && break
  sleep 0.1
done
[ "$caption" = '：あたためる' ] || fail "Z did not select the first command: $caption"
# The selection's cue, heard, before the game goes.
until=$((SECONDS + 20))
until awk -v p="$(harness_peak "$heard")" 'BEGIN { exit !(p > 0.05) }' || [ $SECONDS -ge $until ]; do
  sleep 0.1
done
"$probe" keys - Escape
code=""
for _ in $(seq 200); do
  kill -0 "$game" 2>/dev/null || { wait "$game" && code=0 || code=$?; break; }
  sleep 0.1
done
game_pid=$game
game=""
[ "$code" = 0 ] || { kill "$game_pid" 2>/dev/null || true; fail "Esc did not end the game with exit 0 (${code:-still running})"; }

harness_record_stop
peak=$(harness_peak "$heard")
echo "recorded peak amplitude: ${peak:-none}"
awk -v p="${peak:-0}" 'BEGIN { exit !(p > 0.05) }' || fail "nothing was heard from the installed cues (expected a peak above 0.05)"

"${apt[@]}" purge punitama >"$harness_tmp/apt.log" 2>&1 || { cat "$harness_tmp/apt.log"; fail "apt-get purge"; }
installed=no
dpkg-query -W -f='${Status}' punitama 2>/dev/null | grep -q 'install ok installed' && fail "dpkg still lists punitama"
for gone in /usr/games/punitama "$entry" "$egg" /usr/share/games/punitama /usr/share/icons/hicolor/32x32/apps/punitama.png \
            /usr/share/man/man6/punitama.6.gz /usr/share/metainfo/example.punitama.punitama.metainfo.xml /usr/share/doc/punitama; do
  [ ! -e "$gone" ] || fail "$gone is left after purge"
done
[ $status = 0 ] && echo "installed, played and removed: $(basename "$deb")"
exit $status
