#!/usr/bin/env bash
# The Windows build against the floor program, side by side in one run under
# Wine: each figure for both, and the ratio game / floor.
#   tools/bench/win32/bench.sh BUILD_DIR   (build/windows; PUNITAMA_WINEPREFIX: its Wine prefix)
# Run against a sound server, as on a desktop; the programs start in
# assets/sounds, as the game does from `make run`.
set -euo pipefail
build=$(realpath "${1:?build dir}")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo_desktop=$(cd "$here/../../.." && pwd)
. "$repo_desktop/tests/harness/session.sh"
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

median() { sort -n | awk '{v[n++]=$1} END{if(n==0){print "nan"} else if(n%2){print v[(n-1)/2]} else {print (v[n/2-1]+v[n/2])/2}}'; }
# One line a figure, in the Linux half's layout: name, game, floor, ratio.
row() { awk -v n="$1" -v g="$2" -v f="$3" -v u="$4" \
  'BEGIN { printf "%-28s game %10.3f %-3s floor %10.3f %-3s ratio %.2f\n", n, g, u, f, u, (f > 0 ? g / f : 0) }'; }

# Unix pid of a program of our own prefix, by its file name; of several (a
# process still starting or ending), the one holding the most memory.
pid_of() {
  local name=$1 pid best= most=0 rss
  for pid in $(harness_wine_processes | awk '{print $1}'); do
    if { tr '\0' '\n' <"/proc/$pid/cmdline" | head -1 | grep -q "$name\$"; } 2>/dev/null; then
      rss=$(awk '/^VmRSS/{print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
      if [ "${rss:-0}" -gt "$most" ]; then most=$rss best=$pid; fi
    fi
  done
  echo "$best"
}
cpu_ms() { awk -v hz="$(getconf CLK_TCK)" '{printf "%d", ($14+$15)*1000/hz}' "/proc/$1/stat"; }   # utime+stime
rss_kb() { awk '/^VmRSS/{print $2}' "/proc/$1/status"; }
await_ready() { for _ in $(seq 200); do grep -q '^ready' "$1" 2>/dev/null && return 0; sleep 0.05; done; return 1; }

# Start-up: exec until FindWindow sees the visible window with its caption.
desktop_run 300 "$(winpath "$probe")" startup "$(winpath "$work/startup.txt")" 11 "$(winpath "$game")" "$(winpath "$floor")"
start_game=$(awk '$1=="startup" && $2==0{print $3}' "$work/startup.txt" | median)
start_floor=$(awk '$1=="startup" && $2==1{print $3}' "$work/startup.txt" | median)

# Memory after 60 ticks of 50 ms, and CPU over 1000 ticks of 10 ms (Wine's
# shortest timer), each program alone in the desktop.
measure() {  # name exe args... -> "rss_kb cpu_ms_per_1000_ticks"
  local name=$1 exe=$2
  shift 2
  local out=$work/hold-$name.txt
  rm -f "$out"
  desktop_run 60 "$(winpath "$probe")" hold "$(winpath "$out")" 4500 "$(winpath "$exe")" --tick-ms 50 "$@" &
  local runner=$!
  await_ready "$out"
  sleep 3.1
  local pid rss
  pid=$(pid_of "$(basename "$exe")")
  rss=$(rss_kb "$pid")
  wait "$runner" || true
  out=$work/cpu-$name.txt
  rm -f "$out"
  desktop_run 60 "$(winpath "$probe")" hold "$(winpath "$out")" 12500 "$(winpath "$exe")" --tick-ms 10 "$@" &
  runner=$!
  await_ready "$out"
  sleep 1
  pid=$(pid_of "$(basename "$exe")")
  local before after
  before=$(cpu_ms "$pid")
  sleep 10
  after=$(cpu_ms "$pid")
  wait "$runner" || true
  echo "$rss $((after - before))"
}
read -r rss_game cpu_game < <(measure game "$testbuild" --seed 1)
read -r rss_floor cpu_floor < <(measure floor "$floor")

# Key to caption: Z pressed with SendInput, caption polled with GetWindowText.
desktop_run 120 "$(winpath "$probe")" latency "$(winpath "$work/lat-game.txt")" 101 "$(winpath "$game")"
desktop_run 120 "$(winpath "$probe")" latency "$(winpath "$work/lat-floor.txt")" 101 "$(winpath "$floor")"
lat_game=$(awk '$1=="latency"{print $2}' "$work/lat-game.txt" | median)
lat_floor=$(awk '$1=="latency"{print $2}' "$work/lat-floor.txt" | median)

size_game=$(stat -c %s "$game")
size_floor=$(stat -c %s "$floor")

echo "Windows build under $(wine --version 2>/dev/null | head -1): game / floor, goal: every ratio <= 1.2"
row "win32 start-up (median 11)" "$start_game" "$start_floor" ms
row "win32 RSS after 60 ticks" "$rss_game" "$rss_floor" kB
row "win32 CPU/1,000 ticks (10ms)" "$cpu_game" "$cpu_floor" ms
row "win32 key to caption (m.101)" "$lat_game" "$lat_floor" ms
row "win32 .exe size with art" "$(awk -v b="$size_game" 'BEGIN{print b/1024}')" \
  "$(awk -v b="$size_floor" 'BEGIN{print b/1024}')" kB
# PlayWave: the sound layer's own benchmark, against a null sink.
if [ -f "$build/tests/sound/sound_bench.exe" ]; then
  timeout 120 wine "$build/tests/sound/sound_bench.exe" \
    "$(winpath "$repo_desktop/assets/sounds")" 2>/dev/null | tr -d '\r' | sed 's/^/PlayWave (goal < 1 ms): /'
else
  echo "PlayWave: no sound benchmark in this build"
fi
timeout 20 wineserver -w || true
