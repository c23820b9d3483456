#!/usr/bin/env bash
# Starts the player's build of the Linux game in the folder that holds the four
# sound cues, after one line on where to look.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
game=$top/build/game/app/punitama
if [ ! -x "$game" ]; then
  echo "punitama: $game is not built; 'make run' builds it and starts it." >&2
  exit 1
fi
echo "punitama: the egg is on your taskbar, a button with the title 【ぷにたま】; Z chooses a care command, X carries it out, Esc ends the game."
cd "$top/assets/sounds"
exec "$game"
