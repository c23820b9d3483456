#!/usr/bin/env bash
# Installs what building, running and testing punitama needs on Debian 12.
# Does nothing when everything is already there.
set -euo pipefail

packages=(
  # building
  cmake ninja-build g++ make pkg-config
  # the Linux program: Qt 6 Widgets on xcb, sound through Qt Multimedia
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-qpa-plugins libqt6multimedia6
  libgl-dev libxcb1-dev libx11-dev libx11-xcb-dev
  # the Windows program: mingw-w64 cross-build, run under Wine
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine64 wine
  # unit tests
  googletest libgtest-dev libgmock-dev
  # reliability and benchmark probes: synthetic keys (XTEST), X resource counts (X-Resource)
  libxtst-dev libxres-dev
  # art: GIF encoding and decoding, contact sheet
  libgif-dev imagemagick
  # desktop tests: X server, window manager, taskbar, input, screenshots
  xvfb xauth openbox tint2 xdotool x11-utils x11-apps dbus-x11 python3
  # Japanese fonts for the texts
  fonts-ipafont-gothic fonts-noto-cjk
  # audio tests: a null-sink sound server, recording and measuring
  pulseaudio pulseaudio-utils sox libsox-fmt-base
  # packaging
  desktop-file-utils zip unzip dpkg-dev file
)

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
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
