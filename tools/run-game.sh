#!/usr/bin/env bash
# Starts the Linux build in the folder that holds the four sound cues.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
game=$top/build/linux/app/punitama
if [ ! -x "$game" ]; then
  echo "punitama: the game window is not built yet; only the care rules and their tests exist so far." >&2
  exit 1
fi
cd "$top/assets/sounds"
exec "$game"
