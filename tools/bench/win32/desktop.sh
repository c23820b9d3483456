# Shared by the Windows benchmark and the reliability tests: an X server of
# our own, a Wine prefix of our own, and one Wine desktop in which the probe
# starts and drives the program. Source it; it cleans up on exit.
#   desktop_start PREFIX     Xvfb + prefix (made once, with the Japanese font)
#   desktop_run SECONDS ARGS...   runs probe.exe ARGS in the desktop, waits
#   desktop_stray            the Wine processes of our prefix still running
here_desktop=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo_desktop=$(cd "$here_desktop/../../.." && pwd)
desktop_xvfb=
desktop_fds=

desktop_cleanup() {
  if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
    timeout 20 wineserver -k >/dev/null 2>&1 || true
  fi
  if [ -n "$desktop_xvfb" ]; then kill "$desktop_xvfb" 2>/dev/null || true; wait "$desktop_xvfb" 2>/dev/null || true; fi
  [ -n "${desktop_tmp:-}" ] && rm -rf "$desktop_tmp"
  return 0
}

desktop_start() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
  desktop_tmp=$(mktemp -d)
  trap desktop_cleanup EXIT
  trap 'exit 130' INT TERM
  local fifo=$desktop_tmp/displayfd
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  desktop_xvfb=$!
  local number
  read -r -t 20 number <"$fifo" || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=:$number
  timeout 120 "$repo_desktop/tools/wine-prefix.sh" >/dev/null
  # Sound through PulseAudio only: with no server, Wine's ALSA fallback would
  # print alsa-lib's complaints on the terminal, which no Windows would do.
  if [ ! -f "$WINEPREFIX/.punitama-pulse-only" ]; then
    timeout 60 wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d pulse /f >/dev/null 2>&1
    timeout 30 wineserver -w || true
    touch "$WINEPREFIX/.punitama-pulse-only"
  fi
}

# Converts a Linux path to the Z: drive path Wine programs see.
winpath() { printf 'Z:%s' "$(realpath -m "$1" | tr / '\\')"; }

desktop_run() {
  local seconds=$1
  shift
  timeout "$seconds" wine explorer /desktop="rel$$,1024x700" "$@" >/dev/null 2>&1
}

# After a run: the programs still running (none may be), then Wine's own
# services stopped; whatever of our prefix is still there after that is stray.
desktop_leftovers() {
  timeout 15 wineserver -w || true
  local programs
  programs=$(desktop_stray | grep -v -E 'wineserver|C:\\windows\\system32\\' || true)
  [ -n "$programs" ] && echo "$programs"
  timeout 20 wineserver -k >/dev/null 2>&1 || true
  sleep 0.5
  desktop_stray
}

# The end of a reliability run: no Wine process of ours may be left, and what
# a failed run wrote is kept for a look. Exits with the run's status.
desktop_finish() {
  local fail=$1 build=$2 case=${3:-} stray keep
  stray=$(desktop_leftovers)
  [ -z "$stray" ] || { echo "FAIL: Wine processes left: $stray"; fail=1; }
  if [ "$fail" != 0 ]; then
    keep=$build/reliability-win32/failed-$(basename "$0" .sh)${case:+-$case}
    rm -rf "$keep" && mkdir -p "$keep" && cp "$desktop_tmp"/*.txt "$keep"/ 2>/dev/null || true
    echo "kept in $keep"
  fi
  exit "$fail"
}

# Pids of processes of our own prefix (wineserver, explorer, the programs).
desktop_stray() {
  local pid
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    [ "$pid" = "$desktop_xvfb" ] && continue
    if { tr '\0' '\n' <"/proc/$pid/environ" | grep -qx "WINEPREFIX=$WINEPREFIX"; } 2>/dev/null; then
      echo "$pid $({ tr '\0' ' ' <"/proc/$pid/cmdline" | cut -c1-80; } 2>/dev/null)"
    fi
  done
}
