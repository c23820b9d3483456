#!/usr/bin/env bash
# The Windows build against the floor program, side by side in one run under
# Wine: each figure for both, and the ratio game / floor.
#   tools/with-null-sink.sh tools/bench/win32/bench.sh BUILD_DIR   (build/windows)
# Run against a sound server, as on a desktop; the programs start in
# assets/sounds, as the game does from `make run`.
set -euo pipefail
build=$(realpath "${1:?build dir}")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/desktop.sh"
game=$build/app/win32/punitama.exe
testbuild=$build/app/win32/punitama-testbuild.exe
floor=$build/tools/bench/win32/floor.exe
probe=$build/tools/bench/win32/probe.exe
for f in "$game" "$testbuild" "$floor" "$probe"; do [ -f "$f" ] || { echo "missing $f" >&2; exit 1; }; done
desktop_start "$build/bench-wineprefix"
work=$desktop_tmp
cd "$repo_desktop/assets/sounds"

median() { sort -n | awk '{v[n++]=$1} END{if(n==0){print "nan"} else if(n%2){print v[(n-1)/2]} else {print (v[n/2-1]+v[n/2])/2}}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{if(b+0==0) print "-"; else printf "%.2f", a/b}'; }
row() { printf '%-44s %12s %12s %8s  %s\n' "$1" "$2" "$3" "$(ratio "$2" "$3")" "$4"; }

# Unix pid of a program of our own prefix, by its file name.
pid_of() {
  local name=$1 pid
  for pid in $(desktop_stray | awk '{print $1}'); do
    if { tr '\0' '\n' <"/proc/$pid/cmdline" | head -1 | grep -q "$name\$"; } 2>/dev/null; then echo "$pid"; return; fi
  done
}
cpu_ms() { awk '{printf "%d", ($14+$15)*10}' "/proc/$1/stat"; }   # utime+stime, 100 Hz clock ticks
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
  local pid
  pid=$(pid_of "$(basename "$exe")")
  sleep 3.1
  local rss
  rss=$(rss_kb "$pid")
  wait "$runner" || true
  out=$work/cpu-$name.txt
  rm -f "$out"
  desktop_run 60 "$(winpath "$probe")" hold "$(winpath "$out")" 12500 "$(winpath "$exe")" --tick-ms 10 "$@" &
  runner=$!
  await_ready "$out"
  pid=$(pid_of "$(basename "$exe")")
  sleep 1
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

echo "Windows build under $(wine --version 2>/dev/null | head -1), game vs floor"
printf '%-44s %12s %12s %8s  %s\n' figure game floor ratio goal
row "start-up to captioned window, ms (median 11)" "$start_game" "$start_floor" "ratio <= 1.2"
row "resident set after 60 ticks, KiB" "$rss_game" "$rss_floor" "ratio <= 1.2"
row "CPU per 1000 ticks of 10 ms, ms" "$cpu_game" "$cpu_floor" "ratio <= 1.2"
row "key to caption, ms (median 101)" "$lat_game" "$lat_floor" "ratio <= 1.2"
row ".exe size with its art, bytes" "$size_game" "$size_floor" "ratio <= 1.2"
# PlayWave: the sound layer's own benchmark, against a null sink.
if [ -f "$build/tests/sound/sound_bench.exe" ]; then
  timeout 120 wine "$build/tests/sound/sound_bench.exe" \
    "$(winpath "$repo_desktop/assets/sounds")" 2>/dev/null | tr -d '\r' | sed 's/^/PlayWave (goal < 1 ms): /'
else
  echo "PlayWave: no sound benchmark in this build"
fi
timeout 20 wineserver -w || true
