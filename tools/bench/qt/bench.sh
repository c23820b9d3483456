#!/usr/bin/env bash
# The Linux build against its floor program, side by side on one desktop:
# start-up, resident set, CPU per 1,000 ticks, key-to-caption latency, and the
# PlayWave call time. Prints each figure and the ratio game / floor.
#   bench.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
. "$here/desktop.sh"
probe=$build/tools/bench/qt/x-probe
game=$build/app/punitama
testbuild=$build/app/punitama-testbuild
floor=$build/tools/bench/qt/punitama-floor
desktop_start
sound_start
cd "$here/../../../assets/sounds"

field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }
row() { awk -v n="$1" -v g="$2" -v f="$3" -v u="$4" \
  'BEGIN { printf "%-28s game %10.3f %-3s floor %10.3f %-3s ratio %.2f\n", n, g, u, f, u, (f > 0 ? g / f : 0) }'; }

startup_game=$("$probe" startup 11 -- "$game" | field median_ms)
startup_floor=$("$probe" startup 11 -- "$floor" | field median_ms)
row "start-up (median of 11)" "$startup_game" "$startup_floor" ms

# One program at a time, started, measured, stopped; the figure in $result.
measure() {
  local what=$1
  shift
  local pid window
  desktop_spawn pid "$@"
  window=$("$probe" find "$pid" 20)
  case $what in
    rss) result=$("$probe" ticks "$pid" "$window" 60 | field rss_kb) ;;
    cpu) result=$("$probe" ticks "$pid" "$window" 5000 | field cpu_ms)
         result=$(awk -v c="$result" 'BEGIN { print c / 5 }') ;;
    key) result=$("$probe" latency "$window" z 101 | field median_ms) ;;
  esac
  kill "$pid" 2>/dev/null || true
}
measure rss "$testbuild" --tick-ms 20; g=$result
measure rss "$floor" --tick-ms 20; f=$result
row "resident set after 60 ticks" "$g" "$f" kB
measure cpu "$testbuild" --tick-ms 2; g=$result
measure cpu "$floor" --tick-ms 2; f=$result
row "CPU per 1,000 ticks (2 ms)" "$g" "$f" ms
measure key "$game"; g=$result
measure key "$floor"; f=$result
row "key to caption (median 101)" "$g" "$f" ms
"$build/tests/sound/sound_bench" . 2>/dev/null | sed 's/^/PlayWave: /'
