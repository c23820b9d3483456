#!/usr/bin/env bash
# The Linux build against its Qt floor program and, as the lower bound, a
# minimal program straight on xcb, side by side on one desktop: start-up,
# wake-ups a tick and CPU an hour idle, wake-ups after a cue (real 1000 ms
# ticks, per thread), memory (resident, proportional, private, dirty private,
# anonymous), CPU per 1,000 sped-up ticks, key-to-caption latency, and the
# PlayWave call time. Each figure is printed with the floor's and the minimal
# program's, the ratios game / floor and game / minimal, its goal and whether
# it is met. The floor plays the game's cues the way the game does (cue 4 on a
# key, cue 1 on a request); the sound server's count of new streams shows that
# both played the same number in the measured stretch.
#   bench.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
. "$here/../../../tests/harness/session.sh"
. "$here/../turns.sh"
probe=$build/tests/harness/x-probe
export HARNESS_X_PROBE=$probe
game=$build/app/punitama
testbuild=$build/app/punitama-testbuild
floor=$build/tools/bench/qt/punitama-floor
minimal=$build/tools/bench/qt/punitama-minimal
harness_wm openbox
harness_sound sink
cd "$here/../../../assets/sounds"

wakeups=$here/../wakeups.py
field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }
# A / B to two places; "-" when B is 0 or either is missing.
ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || a == "-" || b == "" || b == "-" || b + 0 == 0) print "-"
                                   else printf "%.2f", a / b }'
}
# Whether the game's figure meets its goal, judged on the ratio as printed:
#   ratio   game / floor <= 1.1
#   key     under 5 ms, and game / floor <= 1.1 unless both are under 1 ms
#           (a ratio of two sub-millisecond figures on a busy machine is noise)
#   tick    at most 1.05 wake-ups a 1000 ms tick (the limit is 1)
#   hour    at most 0.9 s of CPU an idle hour
#   ""      shown, no goal
met() {  # met GAME FLOOR GOAL [RATIO]
  awk -v g="$1" -v f="$2" -v r="${4:-$(ratio "$1" "$2")}" -v goal="$3" 'BEGIN {
    if (goal == "") exit
    if (g == "" || g == "-") { print "n/a"; exit }
    ratioOk = r == "-" || r + 0 <= 1.1
    if (goal == "ratio") ok = ratioOk
    else if (goal == "key") ok = g < 5 && (ratioOk || (g < 1 && f < 1))
    else if (goal == "tick") ok = g <= 1.05
    else if (goal == "hour") ok = g <= 0.9
    print (ok ? "met" : "NOT MET") }'
}
goal_text() {
  case $1 in
    ratio) echo "game/floor <= 1.1" ;;
    key) echo "< 5 ms, game/floor <= 1.1" ;;
    tick) echo "<= 1.05 a tick" ;;
    hour) echo "<= 0.9 s" ;;
  esac
}
layout='%-44s %9s %9s %9s %6s %-9s %6s  %-26s %s\n'
row() {  # row NAME GAME FLOOR MINIMAL GOAL
  # shellcheck disable=SC2059
  printf "$layout" "$1" "$2" "$3" "$4" "$(ratio "$2" "$3")" "" "$(ratio "$2" "$4")" "$(goal_text "$5")" \
    "$(met "$2" "$3" "$5")"
}
# A figure taken by turns: each program's median, and the ratios as the
# median of the turns' own, game / floor with its lowest and highest turn.
turns_row() {  # turns_row NAME LABEL GOAL
  local game floor minimal of_floor of_minimal
  game=$(turns_median "$2" game) floor=$(turns_median "$2" floor) minimal=$(turns_median "$2" minimal)
  read -ra of_floor < <(turns_ratio "$2" game floor)
  read -ra of_minimal < <(turns_ratio "$2" game minimal)
  # shellcheck disable=SC2059
  printf "$layout" "$1" "$game" "$floor" "$minimal" "${of_floor[0]}" "${of_floor[1]}-${of_floor[2]}" \
    "${of_minimal[0]}" "$(goal_text "$3")" "$(met "$game" "$floor" "$3" "${of_floor[0]}")"
}

# Start-up by turns.
startup_turns=41
start_one() { result=$("$probe" startup 1 -- "${!1}" | field median_ms); }  # $game, $floor or $minimal
by_turns startup "$startup_turns" start_one game floor minimal
lap start-up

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
# the new streams the sound server saw meanwhile to the turns' streams file.
measure() {  # measure cpu|key NAME COMMAND...
  local what=$1 name=$2
  shift 2
  local pid window
  harness_spawn pid "$@"
  window=$("$probe" find "$pid" 20)
  case $what in
    cpu) count_streams "$probe" ticks "$pid" "$window" 1000 >"$harness_tmp/ticks.txt"
         result=$(field cpu_ms <"$harness_tmp/ticks.txt") ;;
    key) count_streams "$probe" latency "$window" z 101 >"$harness_tmp/latency.txt"
         result=$(field median_ms <"$harness_tmp/latency.txt") ;;
  esac
  echo "$streams" >>"$turns_dir/$turn_label-streams.$name"
  kill "$pid" 2>/dev/null || true
}

# Memory in KiB: resident, proportional, private (clean and dirty), dirty
# private, anonymous. A library page counts as private whenever no other
# running program maps it, so the first three depend on the neighbours (hence
# all three programs run at once for every memory figure); the pages a
# program wrote itself (dirty private) and its anonymous memory do not.
memory() {
  awk '/^Rss:/ { r = $2 } /^Pss:/ { p = $2 } /^Private_Clean:/ { c = $2 } /^Private_Dirty:/ { d = $2 }
       /^Anonymous:/ { a = $2 } END { print r, p, c + d, d, a }' "/proc/$1/smaps_rollup"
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
cpu_per_hour() { awk '$1 == "cpu" { print $3 }' "$1"; }
# Per second of the stretch, for each thread name (threads of one name summed).
thread_rate() { awk -v n="$2" -v s="$3" '$1 == "thread" && $2 == n { w += $4 } END { printf "%.3f", w / s }' "$1"; }
thread_names() { awk '$1 == "thread" { print $2 }' "$@" | sort -u; }
thread_rows() {  # thread_rows STRETCH SECONDS: the game's, floor's and minimal's files
  local files=("$harness_tmp/$1-game.txt" "$harness_tmp/$1-floor.txt" "$harness_tmp/$1-minimal.txt")
  thread_names "${files[@]}" | while read -r name; do
    row "  thread $name" "$(thread_rate "${files[0]}" "$name" "$2")" "$(thread_rate "${files[1]}" "$name" "$2")" \
      "$(thread_rate "${files[2]}" "$name" "$2")" ""
  done
}
memory_rows() {  # memory_rows STRETCH: its memory lines of game, floor and minimal
  local names=("resident set" "proportional set" "private" "private dirty (written)" "anonymous") i
  local of_game of_floor of_minimal
  read -ra of_game <"$harness_tmp/$1-memory-game.txt"
  read -ra of_floor <"$harness_tmp/$1-memory-floor.txt"
  read -ra of_minimal <"$harness_tmp/$1-memory-minimal.txt"
  # Proportional and private move with what else on the machine maps the
  # same libraries: shown, the goal judged on the other three.
  local goals=(ratio "" "" ratio ratio)
  for i in 0 1 2 3 4; do
    row "${names[$i]}, KiB" "${of_game[$i]}" "${of_floor[$i]}" "${of_minimal[$i]}" "${goals[$i]}"
  done
}
spawn_three() {  # spawn_three GAME-ARGS -- FLOOR-ARGS: game, floor and minimal on the desktop at once
  local gameArgs=() floorArgs=()
  while [ "$1" != -- ]; do gameArgs+=("$1"); shift; done
  shift
  floorArgs=("$@")
  harness_spawn three_game "$testbuild" "${gameArgs[@]}"
  harness_spawn three_floor "$floor" "${floorArgs[@]}"
  harness_spawn three_minimal "$minimal"
  three_game_window=$("$probe" find "$three_game" 20)
  three_floor_window=$("$probe" find "$three_floor" 20)
  three_minimal_window=$("$probe" find "$three_minimal" 20)
  sleep 2
}
stop_three() {  # stop_three STRETCH: memory of each to its file, then all three ended
  memory "$three_game" >"$harness_tmp/$1-memory-game.txt"
  memory "$three_floor" >"$harness_tmp/$1-memory-floor.txt"
  memory "$three_minimal" >"$harness_tmp/$1-memory-minimal.txt"
  kill "$three_game" "$three_floor" "$three_minimal" 2>/dev/null || true
}

# Idle: 120 real ticks with no request (this seed raises its first at tick
# 642) against the floor that plays nothing, the three at once.
idle_seconds=120
spawn_three --seed 15666 -- --silent
sample_wakeups "$three_game" "$three_game_window" "$idle_seconds" "$harness_tmp/idle-game.txt" &
idle_sampler_game=$!
sample_wakeups "$three_minimal" "$three_minimal_window" "$idle_seconds" "$harness_tmp/idle-minimal.txt" &
idle_sampler_minimal=$!
sample_wakeups "$three_floor" "$three_floor_window" "$idle_seconds" "$harness_tmp/idle-floor.txt"
wait "$idle_sampler_game" "$idle_sampler_minimal"
stop_three idle
lap idle

# After a cue: one Z (cue 4) to the game and then the floor, each one's
# wake-ups over the 30 s from its own key, the three at once; the game's seed
# and the floor's own draws raise no request in that time. The minimal
# program plays nothing: it stands beside them as in the idle stretch.
after_seconds=30
spawn_three --seed 15666 --
key_and_sample() {  # key_and_sample PID WINDOW FILE: in the background
  "$probe" keys "$2" z
  python3 "$wakeups" "$1" "$after_seconds" >"$3" &
}
after_cue() {
  local samplers=()
  key_and_sample "$three_game" "$three_game_window" "$harness_tmp/after-game.txt"
  samplers+=("$!")
  key_and_sample "$three_floor" "$three_floor_window" "$harness_tmp/after-floor.txt"
  samplers+=("$!")
  python3 "$wakeups" "$three_minimal" "$after_seconds" >"$harness_tmp/after-minimal.txt" &
  samplers+=("$!")
  wait "${samplers[@]}"
}
count_streams after_cue
after_streams=$streams
stop_three after
lap "after a cue"

# CPU per 1,000 ticks of 2 ms, the test build without a trace: this seed
# hatches at tick 1830, so no message box falls inside the thousand.
cpu_turns=5 key_turns=5 shown_turns=3
cpu_one() {
  case $1 in
    game) measure cpu game "$testbuild" --seed 25259 --tick-ms 2 ;;
    floor) measure cpu floor "$floor" --tick-ms 2 ;;
    minimal) measure cpu minimal "$minimal" --tick-ms 2 ;;
  esac
}
by_turns cpu "$cpu_turns" cpu_one game floor minimal
lap CPU
key_one() {
  case $1 in
    game) measure key game "$game" ;;
    floor) measure key floor "$floor" "${floor_args[@]}" ;;
    minimal) measure key minimal "$minimal" ;;
  esac
}
floor_args=()
by_turns key "$key_turns" key_one game floor minimal
lap key
floor_args=(--silent)
by_turns key-silent "$shown_turns" key_one game floor minimal
lap "key, floor silent"

echo "Linux build on Qt $(qtpaths6 --qt-version 2>/dev/null || echo 6) (xcb, Xvfb with openbox and tint2): game, Qt floor, minimal xcb program"
# shellcheck disable=SC2059
printf "$layout" figure game floor minimal g/f "g/f turns" g/min goal ""
echo "by turns (each ratio the median of the turns' own, game / floor with its lowest and highest turn):"
turns_row "start-up, mapped, named, iconed, ms ($startup_turns)" startup ratio
echo "idle, ${idle_seconds} real ticks, against the floor that plays nothing, the three at once:"
row "wake-ups a tick (1000 ms)" "$(total_rate "$harness_tmp/idle-game.txt")" \
  "$(total_rate "$harness_tmp/idle-floor.txt")" "$(total_rate "$harness_tmp/idle-minimal.txt")" tick
thread_rows idle "$idle_seconds"
row "CPU per idle hour, s" "$(cpu_per_hour "$harness_tmp/idle-game.txt")" \
  "$(cpu_per_hour "$harness_tmp/idle-floor.txt")" "$(cpu_per_hour "$harness_tmp/idle-minimal.txt")" hour
memory_rows idle
echo "the ${after_seconds} s after one Z (cue 4) to game and floor, the three at once:"
echo "  streams opened on the sound server in the stretch, game and floor together: $after_streams"
row "wake-ups per second" "$(total_rate "$harness_tmp/after-game.txt")" \
  "$(total_rate "$harness_tmp/after-floor.txt")" "$(total_rate "$harness_tmp/after-minimal.txt")" ratio
thread_rows after "$after_seconds"
memory_rows after
echo "1000 ticks of 2 ms, the test build without a trace, $cpu_turns turns:"
row "  streams opened on the sound server (median)" "$(turns_median cpu-streams game)" "$(turns_median cpu-streams floor)" - ""
turns_row "CPU per 1000 ticks of 2 ms, ms" cpu ratio
echo "101 presses of Z, the game as installed, $key_turns turns:"
row "  streams opened on the sound server (median)" "$(turns_median key-streams game)" "$(turns_median key-streams floor)" - ""
turns_row "key to caption, ms (median 101)" key key
turns_row "key to caption, floor silent, ms ($shown_turns)" key-silent ""
# PlayWave: the sound layer's own benchmark, against the same sound server.
"$build/tests/sound/sound_bench" . 2>/dev/null | sed 's/^/PlayWave (goal < 1 ms): /'
# Then with no sound server at all.
harness_sound none
floor_args=()
by_turns key-none "$key_turns" key_one game floor minimal
lap "key, no sound server"
turns_row "key to caption, no sound server, ms" key-none key
"$build/tests/sound/sound_bench" . 2>/dev/null | sed 's/^/PlayWave, no sound server (goal < 1 ms): /'
echo "Linux bench time: $laps"
