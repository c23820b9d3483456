#!/usr/bin/env bash
# Runs a command against a PulseAudio server of its own, with one null sink
# named "test" (its monitor, test.monitor, records everything played), in a
# private XDG_RUNTIME_DIR; the server is stopped afterwards whatever happens.
#   tools/with-null-sink.sh [--no-sink] COMMAND...
# --no-sink starts the server with no sink at all: a system with no audio device.
set -euo pipefail
sink=(--load="module-null-sink sink_name=test")
if [ "${1:-}" = "--no-sink" ]; then
  sink=()
  shift
fi
runtime=$(mktemp -d)
chmod 700 "$runtime"
stop() {
  local pid state
  pid=$(cat "$runtime/pulse/pid" 2>/dev/null || true)
  if [ -n "$pid" ]; then
    # A throwaway server: no need to let it shut down tidily (that takes seconds).
    kill -KILL "$pid" 2>/dev/null || true
    # Gone, or a zombie where nobody reaps daemons.
    for _ in $(seq 50); do
      state=$(awk '/^State:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
      [ -n "$state" ] && [ "$state" != Z ] || break
      sleep 0.05
    done
  fi
  rm -rf "$runtime"
}
trap stop EXIT
export XDG_RUNTIME_DIR=$runtime PULSE_SERVER=unix:$runtime/pulse/native
timeout 20 pulseaudio -D -n --exit-idle-time=-1 --use-pid-file=yes --disable-shm=yes \
  --load="module-native-protocol-unix auth-anonymous=1" "${sink[@]}" >/dev/null 2>&1
for _ in $(seq 100); do timeout 2 pactl info >/dev/null 2>&1 && break; sleep 0.05; done
status=0
"$@" || status=$?
exit $status
