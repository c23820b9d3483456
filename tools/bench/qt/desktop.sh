# A desktop of our own for the Linux benchmark and reliability tests: an X
# server, a window manager and a taskbar, and on request a sound server with a
# null sink. Source it; everything it started is stopped on exit.
#   desktop_start [--bare]         Xvfb + openbox + tint2 (only Xvfb with --bare); exports DISPLAY
#   sound_start                    PulseAudio with sink "heard"; exports its socket
#   sound_none                     no sound server reachable at all
#   desktop_spawn VAR CMD...       starts CMD in the background, its pid in VAR, stopped on exit
desktop_pids=()
desktop_tmp=$(mktemp -d /tmp/punitama-desk.XXXXXX)

desktop_cleanup() {
  local pid
  for pid in "${desktop_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${desktop_pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$desktop_tmp"
  return 0
}
trap desktop_cleanup EXIT
trap 'exit 130' INT TERM

desktop_spawn() {
  local var=$1
  shift
  "$@" &
  desktop_pids+=($!)
  printf -v "$var" '%s' "$!"
}

# No client may start a sound server of its own behind a test's back.
export PULSE_CLIENTCONFIG=$desktop_tmp/client.conf
printf 'autospawn = no\n' >"$PULSE_CLIENTCONFIG"
export HOME=$desktop_tmp XDG_CONFIG_HOME=$desktop_tmp/config XDG_CACHE_HOME=$desktop_tmp/cache
export XDG_RUNTIME_DIR=$desktop_tmp/run
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

desktop_start() {
  local fifo=$desktop_tmp/displayfd number pid
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  desktop_pids+=($!)
  read -r -t 20 number <"$fifo" || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=:$number QT_QPA_PLATFORM=xcb
  [ "${1:-}" = --bare ] && return 0
  openbox --sm-disable >/dev/null 2>&1 &
  desktop_pids+=($!)
  tint2 >/dev/null 2>&1 &
  desktop_pids+=($!)
  # A busy two-core machine can take several seconds to bring the window manager up.
  for _ in $(seq 400); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.05
  done
  echo "openbox did not start" >&2
  return 1
}

sound_start() {
  export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native
  local pid
  pulseaudio --daemonize=no --exit-idle-time=-1 -n --disable-shm=yes \
    --load=module-native-protocol-unix --load="module-null-sink sink_name=heard" >/dev/null 2>&1 &
  desktop_pids+=($!)
  for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && { pactl set-default-sink heard >/dev/null; return 0; }
    sleep 0.05
  done
  echo "pulseaudio did not start" >&2
  return 1
}

sound_none() {
  export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/no-server-here
}
