#!/usr/bin/env bash
# The Windows build against the floor program, side by side in one run under
# Wine: each figure for both, and the ratio game / floor. The floor plays the
# game's cues the way the game does (cue 4 on a key, cue 1 on a request);
# the figures against the silent floor follow, so the sound stack's own cost
# stays in view.
#   tools/bench/win32/bench.sh BUILD_DIR   (build/windows; PUNITAMA_WINEPREFIX: its Wine prefix)
# Run against a sound server, as on a desktop; the programs start in
# assets/sounds, as the game does from `make run`.
set -euo pipefail
build=$(realpath "${1:?build dir}")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo_desktop=$(cd "$here/../../.." && pwd)
. "$repo_desktop/tests/harness/session.sh"
. "$here/../turns.sh"
game=$build/app/win32/punitama.exe
testbuild=$build/app/win32/punitama-testbuild.exe
floor=$build/tools/bench/win32/floor.exe
probe=$build/tests/harness/probe.exe
for f in "$game" "$testbuild" "$floor" "$probe"; do [ -f "$f" ] || { echo "missing $f" >&2; exit 1; }; done
harness_x
harness_wine
harness_sound sink
work=$harness_tmp
cd "$repo_desktop/assets/sounds"
winpath() { harness_winpath "$1"; }
desktop_run() { harness_wine_desktop "$@"; }

# One line a figure, in the Linux half's layout: name, game, floor, ratio, and
# the goal with whether it is met, judged on the ratio as printed: "ratio"
# (the default: game / floor <= 1.2), "key" (under 5 ms, and game / floor <=
# 1.2 unless both are under 1 ms: a ratio of two sub-millisecond figures is
# noise), "-" (shown, no goal). A figure that could not be taken is "-",
# printed as n/a. A figure taken by turns gives its ratio, the median of the
# turns' own, and their lowest and highest, printed beside it.
row() {  # row NAME GAME FLOOR UNIT [GOAL [RATIO LOWEST HIGHEST]]
  awk -v n="$1" -v g="$2" -v f="$3" -v u="$4" -v goal="${5:-ratio}" -v given="${6:-}" -v spread="${7:-}-${8:-}" \
  'BEGIN { if (g == "-" || f == "-" || given == "-") { printf "%-28s n/a: a program did not come up\n", n; exit }
           r = given != "" ? given + 0 : f > 0 ? int(g / f * 100 + 0.5) / 100 : 0
           if (goal == "ratio") { text = "ratio <= 1.2"; ok = r <= 1.2 }
           else if (goal == "key") { text = "< 5 ms, ratio <= 1.2"; ok = g < 5 && (r <= 1.2 || (g < 1 && f < 1)) }
           printf "%-28s game %10.3f %-3s floor %10.3f %-3s ratio %.2f", n, g, u, f, u, r
           printf " %-11s", given != "" ? "(" spread ")" : ""
           if (text != "") printf " %-20s %s", text, ok ? "met" : "NOT MET"
           printf "\n" }'; }
# A figure taken by turns: each program's median, the median of the turns' ratios.
turns_row() {  # turns_row NAME LABEL UNIT [GOAL]
  local ratios
  read -ra ratios < <(turns_ratio "$2" game floor)
  row "$1" "$(turns_median "$2" game)" "$(turns_median "$2" floor)" "$3" "${4:-ratio}" "${ratios[@]}"
}

# Unix pid of a program of our own prefix, by its file name; of several (a
# process still starting or ending), the one holding the most memory.
pid_of() {
  local name=$1 pid best="" most=0 rss
  for pid in $(harness_wine_processes | awk '{print $1}'); do
    if { tr '\0' '\n' <"/proc/$pid/cmdline" | head -1 | grep -q "$name\$"; } 2>/dev/null; then
      rss=$(awk '/^VmRSS/{print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
      if [ "${rss:-0}" -gt "$most" ]; then most=$rss best=$pid; fi
    fi
  done
  echo "$best"
}
cpu_ms() { awk -v hz="$(getconf CLK_TCK)" '{printf "%d", ($14+$15)*1000/hz}' "/proc/$1/stat"; }   # utime+stime
await_ready() { for _ in $(seq 200); do grep -q '^ready' "$1" 2>/dev/null && return 0; sleep 0.05; done; return 1; }
await_line() {  # await_line FILE PATTERN SECONDS
  local i
  for i in $(seq $(($3 * 50))); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.02; done
  return 1
}

# Start-up: exec until FindWindow sees the visible window with its caption,
# by turns (the probe reverses the order every other turn); one start moves by
# a fifth with the machine's load, the ratio of a turn's two much less.
startups=41
desktop_run 600 "$(winpath "$probe")" startup "$(winpath "$work/startup.txt")" "$startups" "$(winpath "$game")" "$(winpath "$floor")"
awk '$1 == "startup" && $3 == 0 { print $4 }' "$work/startup.txt" >"$turns_dir/startup.game"
awk '$1 == "startup" && $3 == 1 { print $4 }' "$work/startup.txt" >"$turns_dir/startup.floor"
lap start-up

# Like for like: each program's ticks sped up the same way (the probe posts
# WM_TIMER every 10 ms, 1000 times); CPU over those ticks (requests, and so
# cues, on the way). The game is the test build with a seed
# that hatches at tick 1830, so no hatch box falls inside the thousand.
measure_ticks() {  # NAME EXE ARGS...: CPU ms over the 1000 ticks in $result
  local name=$1 exe=$2
  shift 2
  local out=$work/ticks-$name.txt pid before after runner
  rm -f "$out"
  desktop_run 90 "$(winpath "$probe")" ticks "$(winpath "$out")" 1000 10 "$(winpath "$exe")" "$@" &
  runner=$!
  pid=""
  await_line "$out" '^ticking' 40 && pid=$(pid_of "$(basename "$exe")")
  if [ -z "$pid" ]; then
    echo "bench: $name did not come up" >&2
    wait "$runner" || true
    result=-
    return
  fi
  before=$(cpu_ms "$pid")
  await_line "$out" '^ticked' 60
  after=$(cpu_ms "$pid")
  wait "$runner" || true
  result=$((after - before))
}
cpu_turns=5
ticks_one() {
  case $1 in
    game) measure_ticks game "$testbuild" --seed 25259 ;;
    floor) measure_ticks floor "$floor" ;;
  esac
}
by_turns cpu "$cpu_turns" ticks_one game floor
lap CPU

# Memory of a process in KiB: resident, proportional, private (clean and
# dirty), dirty private, anonymous. Private counts a library page whenever no
# other running program maps it, so every memory figure is taken with game and
# floor running at once; dirty private (pages the program wrote) and anonymous
# memory do not depend on the neighbours.
memory() {
  awk '/^Rss:/ { r = $2 } /^Pss:/ { p = $2 } /^Private_Clean:/ { c = $2 } /^Private_Dirty:/ { d = $2 }
       /^Anonymous:/ { a = $2 } END { print r, p, c + d, d, a }' "/proc/$1/smaps_rollup" 2>/dev/null ||
    echo "- - - - -"
}
memory_of() { cat "$work/memory-$1.txt" 2>/dev/null || echo "- - - - -"; }
memory_rows() {  # memory_rows GAME-NAME FLOOR-NAME
  local names=("resident set" "proportional set" "private" "private dirty (written)" "anonymous") i
  local of_game of_floor
  read -ra of_game < <(memory_of "$1")
  read -ra of_floor < <(memory_of "$2")
  # Proportional and private move with what else on the machine maps the
  # same libraries: shown, the goal judged on the other three.
  local goals=(ratio - - ratio ratio)
  for i in 0 1 2 3 4; do
    row "  ${names[$i]}" "${of_game[$i]}" "${of_floor[$i]}" kB "${goals[$i]}"
  done
}

# Idle wake-ups, real 1000 ms ticks: the test build (its seed raises no request
# before tick 642) and the silent floor in the desktop at once, memory at the
# end; then the floor alone, setting both icons, only the big one, or only the
# small one each tick.
wakeups=$here/../wakeups.py
idle_seconds=60
hold_and_sample() {  # hold_and_sample NAME SECONDS EXE ARGS... (in the background)
  local name=$1 seconds=$2 exe=$3
  shift 3
  local out=$work/idle-$name.txt pid runner
  rm -f "$out" "$work/wakeups-$name.txt" "$work/memory-$name.txt"
  desktop_run $((seconds + 60)) "$(winpath "$probe")" hold "$(winpath "$out")" $(((seconds + 6) * 1000)) \
    "$(winpath "$exe")" "$@" &
  runner=$!
  if await_ready "$out"; then
    sleep 3
    pid=$(pid_of "$(basename "$exe")")
    if [ -n "$pid" ]; then
      python3 "$wakeups" "$pid" "$seconds" >"$work/wakeups-$name.txt"
      memory "$pid" >"$work/memory-$name.txt"
    fi
  fi
  wait "$runner" || true
}
# Per thread name (threads of one name summed), game against floor.
thread_rows() {  # thread_rows GAME-NAME FLOOR-NAME SECONDS
  local game=$work/wakeups-$1.txt floor=$work/wakeups-$2.txt
  [ -f "$game" ] && [ -f "$floor" ] || return 0
  while IFS= read -r name; do
    row "  thread $name" "$(awk -v n="$name" -v s="$3" '$1 == "thread" && $2 == n { w += $4 } END { printf "%.3f", w / s }' "$game")" \
      "$(awk -v n="$name" -v s="$3" '$1 == "thread" && $2 == n { w += $4 } END { printf "%.3f", w / s }' "$floor")" /s -
  done < <(awk '$1 == "thread" { print $2 }' "$game" "$floor" | sort -u)
}
wakeup_rate() { awk '$1 == "total" { print $3 } END { if (!NR) print "-" }' "$work/wakeups-$1.txt" 2>/dev/null || echo -; }
hold_and_sample game "$idle_seconds" "$testbuild" --seed 15666 &
idle_runner=$!
hold_and_sample floor "$idle_seconds" "$floor" --silent
wait "$idle_runner" || true
idle_game=$(wakeup_rate game) idle_floor=$(wakeup_rate floor)
lap idle
for icons in both big small; do
  hold_and_sample "icons-$icons" 10 "$floor" --silent --icons "$icons"
done
lap icons

# After a cue: one Z (cue 4) to each program and the 30 s that follow, both in
# the desktop at once; the game's seed and the floor's own draws raise no
# request in that time. The probes press their keys with SendInput to the
# window in front, so the second program starts once the first has had its Z,
# and the first stays up until the second's stretch has ended.
after_seconds=30
command_of() {  # command_of game|floor: its command line in $cue_command
  case $1 in
    game) cue_command=("$testbuild" --seed 15666) ;;
    floor) cue_command=("$floor") ;;
  esac
}
start_cue() {  # start_cue NAME MS EXE ARGS...: the probe in the background, as $cue_runner
  local name=$1 ms=$2 exe=$3
  shift 3
  rm -f "$work/cue-$name.txt" "$work/wakeups-after-$name.txt" "$work/memory-after-$name.txt"
  desktop_run $((ms / 1000 + 60)) "$(winpath "$probe")" cue "$(winpath "$work/cue-$name.txt")" "$ms" \
    "$(winpath "$exe")" "$@" &
  cue_runner=$!
}
sample_cue() {  # sample_cue NAME EXE: from the Z on, wake-ups over the stretch and memory at its end
  local pid
  await_line "$work/cue-$1.txt" '^pressed' 40 || return 0
  pid=$(pid_of "$(basename "$2")")
  [ -n "$pid" ] || return 0
  python3 "$wakeups" "$pid" "$after_seconds" >"$work/wakeups-after-$1.txt"
  memory "$pid" >"$work/memory-after-$1.txt"
}
after_cue_pair() {  # after_cue_pair RUN FIRST SECOND (each game or floor)
  local run=$1 first=$2 second=$3 first_runner first_sampler first_command second_command
  command_of "$first"
  first_command=("${cue_command[@]}")
  command_of "$second"
  second_command=("${cue_command[@]}")
  start_cue "$first-$run" $(((after_seconds + 15) * 1000)) "${first_command[@]}"
  first_runner=$cue_runner
  sample_cue "$first-$run" "${first_command[0]}" &
  first_sampler=$!
  await_line "$work/cue-$first-$run.txt" '^pressed' 40 || true
  start_cue "$second-$run" $(((after_seconds + 3) * 1000)) "${second_command[@]}"
  sample_cue "$second-$run" "${second_command[0]}"
  wait "$cue_runner" "$first_sampler" "$first_runner" || true
}
# Game and floor in both orders; each keeps its median run.
keep_median_run() {  # keep_median_run NAME
  local run
  run=$(for run in 1 2 3; do echo "$(wakeup_rate "after-$1-$run") $run"; done | sort -g | sed -n 2p | cut -d' ' -f2)
  cp "$work/wakeups-after-$1-$run.txt" "$work/wakeups-after-$1.txt" 2>/dev/null || true
  cp "$work/memory-after-$1-$run.txt" "$work/memory-after-$1.txt" 2>/dev/null || true
}
after_cue_pair 1 game floor
after_cue_pair 2 floor game
after_cue_pair 3 game floor
keep_median_run game
keep_median_run floor
after_game=$(wakeup_rate after-game) after_floor=$(wakeup_rate after-floor)
lap "after a cue"

# As before: CPU over 1000 ticks of 10 ms (Wine's shortest timer), the test
# build (its in-process icon observer on) against the silent floor, each
# program alone in the desktop.
measure() {  # name exe args... -> cpu_ms_per_1000_ticks
  local name=$1 exe=$2
  shift 2
  local out=$work/cpu-$name.txt runner pid="" before after
  rm -f "$out"
  desktop_run 60 "$(winpath "$probe")" hold "$(winpath "$out")" 12500 "$(winpath "$exe")" --tick-ms 10 "$@" &
  runner=$!
  await_ready "$out" && sleep 1 && pid=$(pid_of "$(basename "$exe")")
  if [ -z "$pid" ]; then
    echo "bench: $name did not come up" >&2
    wait "$runner" || true
    echo "-"
    return
  fi
  before=$(cpu_ms "$pid")
  sleep 10
  after=$(cpu_ms "$pid")
  wait "$runner" || true
  echo "$((after - before))"
}
old_cpu_game=$(measure game "$testbuild" --seed 1)
old_cpu_floor=$(measure floor "$floor" --silent)
lap "CPU, floor silent"

# Key to caption: Z pressed with SendInput, caption polled with GetWindowText.
# The floor plays cue 4 on each press, as the game's select does.
latency() {  # latency NAME EXE ARGS...: the median of 101 in $result
  local out=$work/lat-$1.txt exe=$2
  shift 2
  desktop_run 120 "$(winpath "$probe")" latency "$(winpath "$out")" 101 "$(winpath "$exe")" "$@"
  result=$(awk '$1=="latency"{print $2}' "$out" | median)
}
key_turns=5 shown_turns=3
floor_args=()
latency_one() {
  case $1 in
    game) latency game "$game" ;;
    floor) latency floor "$floor" "${floor_args[@]}" ;;
  esac
}
by_turns key "$key_turns" latency_one game floor
lap key
floor_args=(--silent)
by_turns key-silent "$shown_turns" latency_one game floor
lap "key, floor silent"
floor_args=()
# And with no sound server at all (Wine's winepulse then finds none).
PULSE_SERVER=unix:/nonexistent by_turns key-none "$key_turns" latency_one game floor
lap "key, no sound server"

size_game=$(stat -c %s "$game")
size_floor=$(stat -c %s "$floor")

echo "Windows build under $(wine --version 2>/dev/null | head -1): game / floor"
echo "against the floor that plays the same cues the same way (ticks posted every 10 ms):"
echo "by turns (each ratio the median of the turns' own, with the lowest and highest turn's):"
turns_row "win32 start-up ($startups turns)" startup ms
turns_row "win32 CPU/1,000 ticks ($cpu_turns)" cpu ms
turns_row "win32 key to caption ($key_turns)" key ms key
turns_row "  same, no sound server" key-none ms key
echo "idle, ${idle_seconds} real ticks, against the silent floor, both at once:"
row "win32 wake-ups per second" "$idle_game" "$idle_floor" /s
thread_rows game floor "$idle_seconds"
memory_rows game floor
echo "the ${after_seconds} s after one Z (cue 4), against the floor that plays it too, both at once:"
row "win32 wake-ups per second" "$after_game" "$after_floor" /s
thread_rows after-game after-floor "$after_seconds"
memory_rows after-game after-floor
echo "the floor alone, wake-ups per second of its process as it sets a tick's icons:"
echo "  both $(wakeup_rate icons-both), only ICON_BIG $(wakeup_rate icons-big), only ICON_SMALL $(wakeup_rate icons-small)"
echo "against the silent floor (the sound stack's own cost included):"
row "win32 CPU/1,000 (testbuild)" "$old_cpu_game" "$old_cpu_floor" ms -
turns_row "win32 key to caption ($shown_turns)" key-silent ms -
row "win32 .exe size with art" "$(awk -v b="$size_game" 'BEGIN{print b/1024}')" \
  "$(awk -v b="$size_floor" 'BEGIN{print b/1024}')" kB -
# PlayWave: the sound layer's own benchmark, against a null sink.
if [ -f "$build/tests/sound/sound_bench.exe" ]; then
  timeout 120 wine "$build/tests/sound/sound_bench.exe" \
    "$(winpath "$repo_desktop/assets/sounds")" 2>/dev/null | tr -d '\r' | sed 's/^/PlayWave (goal < 1 ms): /'
  PULSE_SERVER=unix:/nonexistent timeout 120 wine "$build/tests/sound/sound_bench.exe" \
    "$(winpath "$repo_desktop/assets/sounds")" 2>/dev/null | tr -d '\r' |
    sed 's/^/PlayWave, no sound server (goal < 1 ms): /'
else
  echo "PlayWave: no sound benchmark in this build"
fi
lap PlayWave
echo "Windows bench time: $laps"
timeout 20 wineserver -w || true
