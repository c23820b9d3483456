#!/usr/bin/env bash
# Installs what punitama needs on Debian 12, and does nothing when it is all there.
#   tools/setup.sh        everything: the game, both builds and every test
#   tools/setup.sh game   only what building and running the Linux game needs
set -euo pipefail

game_packages=(
  # building
  cmake ninja-build g++ make pkg-config
  # the Linux program: Qt 6 Widgets on xcb
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
  libgl-dev libxcb1-dev libxcb-shape0-dev libx11-dev libx11-xcb-dev libxext-dev
  # reading the sound cues, and the sound server's client library
  libsndfile1-dev libmpg123-dev libpulse-dev
  # Japanese fonts for the texts
  fonts-ipafont-gothic fonts-noto-cjk
)

test_packages=(
  # the Windows program: mingw-w64 cross-build, run under Wine
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine64 wine
  # unit tests
  googletest libgtest-dev libgmock-dev
  # reliability and benchmark probes: synthetic keys (XTEST), X resource counts (X-Resource)
  libxtst-dev libxres-dev
  # art: GIF encoding and decoding, contact sheet
  libgif-dev imagemagick
  # desktop tests: X server, two window managers with their taskbars, screenshots (the harness's X probe sends the input)
  xvfb xauth openbox tint2 xfwm4 xfce4-panel x11-utils x11-apps x11-xserver-utils dbus-x11 python3
  # KDE Plasma's own task manager, which draws a matched desktop entry's icon,
  # and its launcher's way of starting an entry (kioclient5)
  plasma-desktop kwin-x11 kde-cli-tools
  # the other panels players have, for checking the live egg by hand on them (README)
  lxqt-panel mate-panel marco mate-settings-daemon-common
  # audio tests: a null-sink sound server, recording and measuring
  pulseaudio pulseaudio-utils sox libsox-fmt-base
  # the lint tests: layout, clang-tidy, shell and Python warnings
  clang-format clang-tidy shellcheck pyflakes3
  # packaging and its checks
  desktop-file-utils zip unzip dpkg-dev file lintian appstream man-db
  # make test: the process tree of what it makes ahead (pgrep)
  procps
)

packages=("${game_packages[@]}")
[ "${1:-}" = game ] || packages+=("${test_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
export DEBIAN_FRONTEND=noninteractive

# A fresh desktop often runs its automatic updates at first boot: wait for
# another package manager instead of failing. apt-get install waits on the
# dpkg lock by itself (Lock::Timeout); apt-get update gives up at once on the
# lists lock, so it is tried again while only a lock stands in its way.
apt_get() {
  local waited=0 err
  while ! err=$($sudo apt-get -o DPkg::Lock::Timeout=900 "$@" 2>&1 >/dev/null); do
    if ! grep -q 'Could not get lock' <<<"$err" || [ "$waited" -ge 900 ]; then
      printf '%s\n' "$err" >&2
      return 1
    fi
    [ "$waited" -gt 0 ] || echo "setup: waiting for another package manager to finish"
    sleep 5
    waited=$((waited + 5))
  done
}
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
