# Sourced by the package tests: an X server and a sound server of the test's
# own, ended by session_end (call it from the test's EXIT trap).
session_dir=$(mktemp -d /tmp/punitama-package.XXXXXX)
session_pids=()

session_end() {
  local pid
  for pid in "${session_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [ -n "${XDG_RUNTIME_DIR:-}" ] && [ "$XDG_RUNTIME_DIR" = "$session_dir/runtime" ]; then
    pulseaudio --kill 2>/dev/null || true
  fi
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

# PulseAudio with one null sink, "heard"; its monitor is recorded to $1.
session_sound() {
  export XDG_RUNTIME_DIR=$session_dir/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  unset PULSE_SERVER
  pulseaudio -D --exit-idle-time=-1 -n --load=module-native-protocol-unix \
    --load="module-null-sink sink_name=heard" --log-target=file:"$session_dir/pulse.log" 2>/dev/null
  for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl set-default-sink heard
  parec -d heard.monitor --file-format=wav "$1" &
  session_pids+=($!)
}

# Stops the recording started by session_sound and prints its peak amplitude.
session_peak() {
  kill "${session_pids[-1]}" 2>/dev/null || true
  wait "${session_pids[-1]}" 2>/dev/null || true
  sox "$1" -n stat 2>&1 | sed -n 's/^Maximum amplitude: *//p'
}
