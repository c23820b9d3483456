#!/usr/bin/env bash
# The Linux build against its floor program, side by side on one desktop:
# start-up, wake-ups per second idle and after a cue (real 1000 ms ticks, per
# thread), memory (resident, proportional, private), CPU per 1,000 sped-up
# ticks, key-to-caption latency, and the PlayWave call time. Each figure is
# printed with the floor's, the ratio game / floor, its goal and whether it is
# met. The floor plays the game's cues the way the game does (cue 4 on a key,
# cue 1 on a request); the sound server's count of new streams shows that both
# played the same number in the measured stretch.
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

wakeups=$here/../wakeups.py
field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 == 0) print "-"; else printf "%.2f", a / b }'; }
# One line a figure: name, game, floor, ratio, goal, and whether it is met.
# Goals: "ratio" (game / floor <= 1.2), "ratio 5ms" (that, and the game under
# 5 ms), "le" (the game no more than the floor), "" (shown, no goal).
met() {
  awk -v g="$1" -v f="$2" -v goal="$3" 'BEGIN {
    # judged as printed: the ratio to two places
    r = f + 0 > 0 ? int(g / f * 100 + 0.5) / 100 : (g + 0 > 0 ? 99 : 1)
    if (goal == "ratio") ok = r <= 1.2
    else if (goal == "ratio 5ms") ok = r <= 1.2 && g < 5
    else if (goal == "le") ok = g <= f
    else exit
    print (ok ? "met" : "NOT MET") }'
}
goal_text() {
  case $1 in
    ratio) echo "ratio <= 1.2" ;;
    "ratio 5ms") echo "ratio <= 1.2, < 5 ms" ;;
    le) echo "<= floor" ;;
  esac
}
row() {
  printf '%-46s %10s %10s %7s  %-22s %s\n' "$1" "$2" "$3" "$(ratio "$2" "$3")" "$(goal_text "$4")" \
    "$(met "$2" "$3" "$4")"
}

# Start-up: game and floor by turns, eleven times each.
median() { sort -g | awk '{ v[n++] = $1 } END { print (n % 2 ? v[(n - 1) / 2] : (v[n / 2 - 1] + v[n / 2]) / 2) }'; }
startups_game=() startups_floor=()
for _ in $(seq 11); do
  startups_game+=("$("$probe" startup 1 -- "$game" | field median_ms)")
  startups_floor+=("$("$probe" startup 1 -- "$floor" | field median_ms)")
done
startup_game=$(printf '%s\n' "${startups_game[@]}" | median)
startup_floor=$(printf '%s\n' "${startups_floor[@]}" | median)

# Runs a command; the new streams the sound server saw meanwhile in $streams.
count_streams() {
  local log=$harness_tmp/streams.log subscriber
  stdbuf -oL pactl subscribe >"$log" 2>/dev/null &
  subscriber=$!
  sleep 0.3
  "$@"
  sleep 0.3
  kill "$subscriber" 2>/dev/null || true
  wait "$subscriber" 2>/dev/null || true
  streams=$(grep -c "'new' on sink-input" "$log" || true)
}
# One program at a time, started, measured, stopped; the figure in $result,
# the new streams the sound server saw meanwhile in $result_streams.
measure() {
  local what=$1
  shift
  local pid window
  harness_spawn pid "$@"
  window=$("$probe" find "$pid" 20)
  case $what in
    cpu) count_streams "$probe" ticks "$pid" "$window" 1000 >"$harness_tmp/ticks.txt"
         result=$(field cpu_ms <"$harness_tmp/ticks.txt") ;;
    key) count_streams "$probe" latency "$window" z 101 >"$harness_tmp/latency.txt"
         result=$(field median_ms <"$harness_tmp/latency.txt") ;;
  esac
  result_streams=$streams
  kill "$pid" 2>/dev/null || true
}
# The machine may be busy with other work: game and floor take turns, three
# times each, and each figure is the median of its three.
median3() { printf '%s\n' "$@" | median; }
side_by_side() {  # side_by_side WHAT GAME-COMMAND... -- FLOOR-COMMAND...; sets pair_game, pair_floor
  local what=$1
  shift
  local gameCommand=() floorCommand=() games=() floors=() game_streams=() floor_streams=()
  while [ "$1" != -- ]; do gameCommand+=("$1"); shift; done
  shift
  floorCommand=("$@")
  for _ in 1 2 3; do
    measure "$what" "${gameCommand[@]}"; games+=("$result") game_streams+=("$result_streams")
    measure "$what" "${floorCommand[@]}"; floors+=("$result") floor_streams+=("$result_streams")
  done
  pair_game=$(median3 "${games[@]}")
  pair_floor=$(median3 "${floors[@]}")
  pair_streams_game=$(median3 "${game_streams[@]}")
  pair_streams_floor=$(median3 "${floor_streams[@]}")
}

# Memory as the kernel shares it out: resident, proportional, private, in KiB.
memory() {
  awk '/^Rss:/ { r = $2 } /^Pss:/ { p = $2 } /^Private_(Clean|Dirty):/ { v += $2 }
       END { print r, p, v }' "/proc/$1/smaps_rollup"
}
# Wake-ups over SECONDS from half a tick after the next icon change, so that
# every program's stretch holds the same number of ticks; the sampler's
# lines go to FILE.
sample_wakeups() {  # sample_wakeups PID WINDOW SECONDS FILE
  "$probe" ticks "$1" "$2" 0 >/dev/null
  sleep 0.5
  python3 "$wakeups" "$1" "$3" >"$4"
}
total_rate() { awk '$1 == "total" { print $3 }' "$1"; }
# Per second of the stretch, for each thread name (threads of one name summed).
thread_rate() { awk -v n="$2" -v s="$3" '$1 == "thread" && $2 == n { w += $4 } END { printf "%.3f", w / s }' "$1"; }
thread_names() { awk '$1 == "thread" { print $2 }' "$@" | sort -u; }
thread_rows() {  # thread_rows GAME-FILE FLOOR-FILE SECONDS
  thread_names "$1" "$2" | while read -r name; do
    row "  thread $name" "$(thread_rate "$1" "$name" "$3")" "$(thread_rate "$2" "$name" "$3")" ""
  done
}

# Idle: 120 real ticks with no request (this seed raises its first at tick
# 642) against the floor that plays nothing, both running at once.
idle_seconds=120
harness_spawn idle_game "$testbuild" --seed 15666
harness_spawn idle_floor "$floor" --silent
idle_game_window=$("$probe" find "$idle_game" 20)
idle_floor_window=$("$probe" find "$idle_floor" 20)
sleep 2
sample_wakeups "$idle_game" "$idle_game_window" "$idle_seconds" "$harness_tmp/idle-game.txt" &
idle_sampler=$!
sample_wakeups "$idle_floor" "$idle_floor_window" "$idle_seconds" "$harness_tmp/idle-floor.txt"
wait "$idle_sampler"
read -r idle_rss_game idle_pss_game idle_private_game < <(memory "$idle_game")
read -r idle_rss_floor idle_pss_floor idle_private_floor < <(memory "$idle_floor")
kill "$idle_game" "$idle_floor" 2>/dev/null || true

# After a cue: one Z (cue 4) and the 30 s that follow, each program alone; the
# game's seed and the floor's own draws raise no request in that time.
after_seconds=30
after_cue() {  # after_cue NAME COMMAND...; sets after_streams, after_rss, after_pss, after_private
  local name=$1 pid window
  shift
  harness_spawn pid "$@"
  window=$("$probe" find "$pid" 20)
  sleep 2
  key_and_sample() {
    "$probe" keys "$window" z
    python3 "$wakeups" "$pid" "$after_seconds" >"$harness_tmp/after-$name.txt"
  }
  count_streams key_and_sample
  after_streams=$streams
  read -r after_rss after_pss after_private < <(memory "$pid")
  kill "$pid" 2>/dev/null || true
}
after_cue game "$testbuild" --seed 15666
after_streams_game=$after_streams after_rss_game=$after_rss after_pss_game=$after_pss
after_private_game=$after_private
after_cue floor "$floor"
after_streams_floor=$after_streams after_rss_floor=$after_rss after_pss_floor=$after_pss
after_private_floor=$after_private

# CPU per 1,000 ticks of 2 ms, the test build without a trace: this seed
# hatches at tick 1830, so no message box falls inside the thousand.
side_by_side cpu "$testbuild" --seed 25259 --tick-ms 2 -- "$floor" --tick-ms 2
cpu_game=$pair_game cpu_floor=$pair_floor
cpu_streams_game=$pair_streams_game cpu_streams_floor=$pair_streams_floor
side_by_side key "$game" -- "$floor"
lat_game=$pair_game lat_floor=$pair_floor
lat_streams_game=$pair_streams_game lat_streams_floor=$pair_streams_floor
side_by_side key "$game" -- "$floor" --silent
silent_lat_game=$pair_game silent_lat_floor=$pair_floor

echo "Linux build on Qt $(qtpaths6 --qt-version 2>/dev/null || echo 6) (xcb, Xvfb with openbox and tint2), game vs floor"
printf '%-46s %10s %10s %7s  %-22s %s\n' figure game floor ratio goal ""
row "start-up to mapped, named, iconed, ms (med 11)" "$startup_game" "$startup_floor" ratio
echo "idle, ${idle_seconds} real ticks, against the floor that plays nothing:"
row "wake-ups per second" "$(total_rate "$harness_tmp/idle-game.txt")" \
  "$(total_rate "$harness_tmp/idle-floor.txt")" le
thread_rows "$harness_tmp/idle-game.txt" "$harness_tmp/idle-floor.txt" "$idle_seconds"
row "resident set, KiB" "$idle_rss_game" "$idle_rss_floor" ratio
row "proportional set, KiB" "$idle_pss_game" "$idle_pss_floor" ratio
row "private, KiB" "$idle_private_game" "$idle_private_floor" ratio
echo "the ${after_seconds} s after one Z (cue 4), against the floor that plays it too:"
row "streams opened on the sound server" "$after_streams_game" "$after_streams_floor" ""
row "wake-ups per second" "$(total_rate "$harness_tmp/after-game.txt")" \
  "$(total_rate "$harness_tmp/after-floor.txt")" ratio
thread_rows "$harness_tmp/after-game.txt" "$harness_tmp/after-floor.txt" "$after_seconds"
row "resident set, KiB" "$after_rss_game" "$after_rss_floor" ratio
row "proportional set, KiB" "$after_pss_game" "$after_pss_floor" ratio
row "private, KiB" "$after_private_game" "$after_private_floor" ratio
echo "1000 ticks of 2 ms, the test build without a trace:"
row "  streams opened on the sound server (median 3)" "$cpu_streams_game" "$cpu_streams_floor" ""
row "CPU per 1000 ticks of 2 ms, ms" "$cpu_game" "$cpu_floor" ratio
echo "101 presses of Z, the game as installed:"
row "  streams opened on the sound server (median 3)" "$lat_streams_game" "$lat_streams_floor" ""
row "key to caption, ms (median 101)" "$lat_game" "$lat_floor" "ratio 5ms"
row "key to caption, floor silent, ms" "$silent_lat_game" "$silent_lat_floor" ""
# PlayWave: the sound layer's own benchmark, against the same sound server.
"$build/tests/sound/sound_bench" . 2>/dev/null | sed 's/^/PlayWave (goal < 1 ms): /'
# Then with no sound server at all.
harness_sound none
side_by_side key "$game" -- "$floor"
row "key to caption, no sound server, ms" "$pair_game" "$pair_floor" "ratio 5ms"
"$build/tests/sound/sound_bench" . 2>/dev/null | sed 's/^/PlayWave, no sound server (goal < 1 ms): /'
