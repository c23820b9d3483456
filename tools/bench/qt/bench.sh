#!/usr/bin/env bash
# The Linux build against its floor program, side by side on one desktop:
# start-up, resident set, CPU per 1,000 ticks, key-to-caption latency, and the
# PlayWave call time. Prints each figure and the ratio game / floor. The floor
# plays the game's cues the way the game does (cue 4 on a key, cue 1 on a
# request); the figures against the silent floor follow, so the sound stack's
# own cost stays in view.
#   bench.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
. "$here/../../../tests/harness/session.sh"
probe=$build/tests/harness/x-probe
export HARNESS_X_PROBE=$probe
game=$build/app/punitama
testbuild=$build/app/punitama-testbuild
floor=$build/tools/bench/qt/punitama-floor
harness_wm openbox
harness_sound sink
cd "$here/../../../assets/sounds"

field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 == 0) print "-"; else printf "%.2f", a / b }'; }
# The same table as the Windows half prints: figure, game, floor, ratio, goal.
row() { printf '%-44s %12s %12s %8s  %s\n' "$1" "$2" "$3" "$(ratio "$2" "$3")" "$4"; }

# Start-up: game and floor by turns, eleven times each.
median() { sort -g | awk '{ v[n++] = $1 } END { print (n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2) }'; }
startups_game=() startups_floor=()
for _ in $(seq 11); do
  startups_game+=("$("$probe" startup 1 -- "$game" | field median_ms)")
  startups_floor+=("$("$probe" startup 1 -- "$floor" | field median_ms)")
done
startup_game=$(printf '%s\n' "${startups_game[@]}" | median)
startup_floor=$(printf '%s\n' "${startups_floor[@]}" | median)

# One program at a time, started, measured, stopped; the figure in $result.
measure() {
  local what=$1
  shift
  local pid window
  harness_spawn pid "$@"
  window=$("$probe" find "$pid" 20)
  case $what in
    rss) result=$("$probe" ticks "$pid" "$window" 60 | field rss_kb) ;;
    cpu) result=$("$probe" ticks "$pid" "$window" 5000 | field cpu_ms)
         result=$(awk -v c="$result" 'BEGIN { print c / 5 }') ;;
    key) result=$("$probe" latency "$window" z 101 | field median_ms) ;;
  esac
  kill "$pid" 2>/dev/null || true
}
# The machine may be busy with other work: game and floor take turns, three
# times each, and each figure is the median of its three.
median3() { printf '%s\n' "$@" | median; }
side_by_side() {  # side_by_side WHAT GAME-COMMAND... -- FLOOR-COMMAND...; sets pair_game, pair_floor
  local what=$1
  shift
  local gameCommand=() floorCommand=() games=() floors=()
  while [ "$1" != -- ]; do gameCommand+=("$1"); shift; done
  shift
  floorCommand=("$@")
  for _ in 1 2 3; do
    measure "$what" "${gameCommand[@]}"; games+=("$result")
    measure "$what" "${floorCommand[@]}"; floors+=("$result")
  done
  pair_game=$(median3 "${games[@]}")
  pair_floor=$(median3 "${floors[@]}")
}
# The test build without a trace: the game's own code, no observer, ticks sped up.
side_by_side rss "$testbuild" --tick-ms 20 -- "$floor" --tick-ms 20
rss_game=$pair_game rss_floor=$pair_floor
side_by_side cpu "$testbuild" --tick-ms 2 -- "$floor" --tick-ms 2
cpu_game=$pair_game cpu_floor=$pair_floor
side_by_side key "$game" -- "$floor"
lat_game=$pair_game lat_floor=$pair_floor
# Against the floor that plays nothing.
side_by_side rss "$testbuild" --tick-ms 20 -- "$floor" --tick-ms 20 --silent
old_rss_game=$pair_game old_rss_floor=$pair_floor
side_by_side key "$game" -- "$floor" --silent
old_lat_game=$pair_game old_lat_floor=$pair_floor

echo "Linux build on Qt $(qtpaths6 --qt-version 2>/dev/null || echo 6) (xcb, Xvfb with openbox and tint2), game vs floor"
printf '%-44s %12s %12s %8s  %s\n' figure game floor ratio goal
row "start-up to mapped, named, iconed, ms (med 11)" "$startup_game" "$startup_floor" "ratio <= 1.2"
row "resident set after 60 ticks, KiB" "$rss_game" "$rss_floor" "ratio <= 1.2"
row "CPU per 1000 ticks of 2 ms, ms" "$cpu_game" "$cpu_floor" "ratio <= 1.2"
row "key to caption, ms (median 101)" "$lat_game" "$lat_floor" "ratio <= 1.2, < 5 ms"
echo "against the silent floor (the sound stack's own cost included):"
row "resident set after 60 ticks, KiB" "$old_rss_game" "$old_rss_floor" ""
row "key to caption, ms (median 101)" "$old_lat_game" "$old_lat_floor" ""
# PlayWave: the sound layer's own benchmark, against the same sound server.
"$build/tests/sound/sound_bench" . 2>/dev/null | sed 's/^/PlayWave (goal < 1 ms): /'
# Then with no sound server at all.
harness_sound none
side_by_side key "$game" -- "$floor"
row "key to caption, no sound server, ms" "$pair_game" "$pair_floor" "ratio <= 1.2, < 5 ms"
"$build/tests/sound/sound_bench" . 2>/dev/null | sed 's/^/PlayWave, no sound server (goal < 1 ms): /'
