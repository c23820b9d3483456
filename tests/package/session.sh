# Sourced by the package tests: an X server and a sound server of the test's
# own, ended by session_end (call it from the test's EXIT trap).
session_dir=$(mktemp -d /tmp/punitama-package.XXXXXX)
session_pids=()

session_end() {
  local pid
  for pid in "${session_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  # A throwaway sound server: killed outright, a tidy shutdown takes seconds.
  pid=$(cat "$session_dir/runtime/pulse/pid" 2>/dev/null || true)
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
  rm -rf "$session_dir"
}

# Xvfb on a display number of its own choosing; exports DISPLAY.
session_x() {
  exec 3>"$session_dir/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  session_pids+=($!)
  exec 3>&-
  for _ in $(seq 100); do [ -s "$session_dir/display" ] && break; sleep 0.1; done
  [ -s "$session_dir/display" ] || { echo "FAIL: Xvfb did not start"; return 1; }
  export DISPLAY=:$(cat "$session_dir/display")
  unset WAYLAND_DISPLAY
}

# PulseAudio with one null sink, "heard"; its monitor is recorded, raw, to $1.
session_sound() {
  export XDG_RUNTIME_DIR=$session_dir/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native
  timeout 20 pulseaudio -D -n --exit-idle-time=-1 --use-pid-file=yes --disable-shm=yes \
    --load="module-native-protocol-unix auth-anonymous=1" --load="module-null-sink sink_name=heard" \
    >/dev/null 2>&1
  for _ in $(seq 100); do timeout 2 pactl info >/dev/null 2>&1 && break; sleep 0.05; done
  parec -d heard.monitor --raw --format=s16le --rate=22050 --channels=1 \
    --latency-msec=20 --process-time-msec=10 >"$1" &
  session_pids+=($!)
  # The monitor takes a moment before it delivers anything.
  for _ in $(seq 200); do [ "$(stat -c %s "$1")" -ge 4410 ] && break; sleep 0.02; done
}

# Stops the recording started by session_sound and prints its peak amplitude (0 to 1).
session_peak() {
  sleep 0.3
  kill -INT "${session_pids[-1]}" 2>/dev/null || true
  wait "${session_pids[-1]}" 2>/dev/null || true
  sox -t raw -r 22050 -b 16 -c 1 -e signed-integer "$1" -n stat 2>&1 | sed -n 's/^Maximum amplitude: *//p'
}
