# shellcheck shell=bash
# The one place where a test's servers are started: an X server, a window
# manager with its taskbar, a sound server with a null sink, a Wine prefix and
# its shell desktop. Source it from bash; everything it starts is ended and its
# folder removed when the shell exits, however it exits. Every server is a
# child that dies with the shell (setpriv --pdeathsig), so even a test killed
# by ctest's timeout leaves none behind.
#
#   harness_x [WxH]              Xvfb on a free display; exports DISPLAY
#   harness_wm openbox [RC]      openbox (with rc.xml RC) and tint2
#   harness_wm openbox-alone     openbox with no panel: for a game whose icon changes
#                                every millisecond, which a panel would redraw each time
#   harness_wm xfce              a session bus, xfwm4 and xfce4-panel
#   harness_wm plasma            a session bus, KWin and Plasma's shell with its panel
#                                (software rendering); the applications of
#                                $XDG_DATA_DIRS as they were then
#                                (all need HARNESS_X_PROBE: the harness's x-probe)
#   harness_sound [sink|no-sink|none]
#                                PulseAudio with the null sink $harness_sink (sink),
#                                with no sink at all (no-sink), or no server (none)
#   harness_record FILE          records the sink's monitor to FILE (raw s16le mono 22050 Hz)
#   harness_record_flush         returns once the last sound played is in the recording
#   harness_record_stop          ends that recording once the last sound is in
#   harness_peak FILE            the recording's peak amplitude, 0 to 1
#   harness_wine [null]          a Wine prefix of the session's own, cloned from
#                                the build tree's; "null": Wine's null graphics driver
#   harness_wine_desktop [--no-taskbar] SECS EXE ARGS...
#                                runs EXE in the session's Wine shell desktop (with no
#                                taskbar: a desktop of the same size that redraws no button)
#   harness_wine_on openbox|xfce that desktop with a Wine prefix of its own, for
#                                plain `wine game.exe` as players run it on Linux
#                                (every window an X window of its own on the panel)
#   harness_wine_leftovers       prints the Wine processes still running in the prefix
#   harness_spawn VAR CMD...     CMD in the background, its pid in VAR, ended with the session
#   harness_winpath PATH         PATH as a Wine program sees it (Z:\...)
#
# harness_tmp is the session's folder. On a failure the functions print what
# they expected and what they saw, and return 1.

harness_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
harness_tmp=$(mktemp -d /tmp/punitama-test.XXXXXX)
harness_pids=()
harness_sink=heard
harness_recorder=
harness_recording=
harness_wine_prefix=
harness_screen=1024x768
harness_wine_screen=1024x700

harness_cleanup() {
  local pid i
  [ -z "$harness_ahead_paused" ] || harness_ahead resume
  if [ -n "$harness_wine_prefix" ] && [ -d "$harness_wine_prefix" ]; then
    WINEPREFIX=$harness_wine_prefix timeout 20 wineserver -k >/dev/null 2>&1 || true
  fi
  for ((i = ${#harness_pids[@]} - 1; i >= 0; i--)); do
    kill "${harness_pids[i]}" 2>/dev/null || true
  done
  # Up to 5 s each: a server of --tree ends its tree before it ends itself.
  for pid in "${harness_pids[@]}"; do
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  harness_pids=()
  # Whatever else the session started (services the bus started, Wine's
  # helpers) runs with the session's home: those go too, before the folder.
  local stray
  for _ in $(seq 40); do
    stray=$(harness_session_processes)
    [ -n "$stray" ] || break
    # shellcheck disable=SC2086  # one pid a line
    kill -KILL $stray 2>/dev/null || true
    sleep 0.05
  done
  [ -n "$harness_tmp" ] && rm -rf "$harness_tmp"
  return 0
}

# (The search itself runs with another home, or it would find itself.) A
# wineserver of the build tree's own prefix, which a test of ours may have
# started, serves other tests too: it is not ours to end.
harness_session_processes() {
  local pid
  # shellcheck disable=SC2013  # the matching files' names, one pid each
  for pid in $(HOME=/ grep -lzx "HOME=$harness_tmp/home" /proc/[0-9]*/environ 2>/dev/null | HOME=/ cut -d/ -f3); do
    [ "$pid" != $$ ] && [ "$pid" != "$BASHPID" ] || continue
    if HOME=/ grep -qz '^WINEPREFIX=' "/proc/$pid/environ" 2>/dev/null &&
      ! HOME=/ grep -qzx "WINEPREFIX=$harness_wine_prefix" "/proc/$pid/environ" 2>/dev/null; then
      continue
    fi
    echo "$pid"
  done
}
trap harness_cleanup EXIT
trap 'exit 130' INT TERM HUP

# A private home, so no test reads or writes the user's settings; no sound
# client may start a server of its own behind a test's back.
export HOME=$harness_tmp/home XDG_CONFIG_HOME=$harness_tmp/home/.config XDG_CACHE_HOME=$harness_tmp/home/.cache
export XDG_DATA_HOME=$harness_tmp/home/.local/share XDG_RUNTIME_DIR=$harness_tmp/run
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export PULSE_CLIENTCONFIG=$harness_tmp/pulse-client.conf
printf 'autospawn = no\n' >"$PULSE_CLIENTCONFIG"
export PULSE_SERVER=unix:$harness_tmp/no-sound-server
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
# GTK programs would start an accessibility bus of their own.
export NO_AT_BRIDGE=1

harness_fail() {
  echo "harness: $*" >&2
  return 1
}

harness_spawn() {
  local var=$1
  shift
  if [ "$(type -t "$1")" = function ]; then
    # A shell function: what it runs carries the session's home, and goes with it.
    "$@" &
  else
    setpriv --pdeathsig KILL -- "$@" &
  fi
  harness_pids+=($!)
  printf -v "$var" '%s' "$!"
}

# A server of the session: its output goes to $harness_tmp/PROGRAM.log,
# printed when the server does not come up. With --tree, for a server that
# starts helpers of its own, detached or late (a bus, Plasma's): nothing it
# started outlives it (tests/harness/reap.py).
harness_server() {
  local reap=()
  [ "$1" = --tree ] && { reap=(python3 "$harness_dir/reap.py"); shift; }
  setpriv --pdeathsig KILL -- "${reap[@]}" "$@" >>"$harness_tmp/$(basename "$1").log" 2>&1 &
  harness_pids+=($!)
}

# Waits up to SECONDS for COMMAND... to succeed.
harness_until() {
  local seconds=$1
  shift
  local until=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $until ] || return 1
    sleep 0.05
  done
}

harness_x() {
  local size=${1:-$harness_screen} fifo=$harness_tmp/displayfd number pid
  harness_screen=$size
  mkfifo "$fifo"
  # -displayfd: the server picks a free display, so runs side by side never collide.
  setpriv --pdeathsig KILL -- Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset \
    3>"$fifo" >"$harness_tmp/xvfb.log" 2>&1 &
  pid=$!
  harness_pids+=("$pid")
  # Generous: on a loaded machine the server may take long to read its keymap.
  read -r -t 90 number <"$fifo" ||
    { cat "$harness_tmp/xvfb.log" >&2; harness_fail "Xvfb did not report a display within 90 s"; return 1; }
  export DISPLAY=:$number QT_QPA_PLATFORM=xcb
}

# The desktops are read and their first key sent through the harness's X
# probe (tests/harness/x-probe), which the caller names in HARNESS_X_PROBE.
harness_wm_ready() {
  "$HARNESS_X_PROBE" wm >/dev/null 2>&1
}

# The panel is up once the window manager has made room for it: the work
# area is smaller than the screen.
harness_panel_ready() {
  local area
  area=$("$HARNESS_X_PROBE" workarea 2>/dev/null | awk '{print $3 "x" $4}')
  [ -n "$area" ] && [ "$area" != "$harness_screen" ]
}

# The first synthetic key switches the server to the probe's keyboard, and
# openbox drops and regrabs its key bindings on that change, so a key pressed
# just then passes it by. The window manager makes that switch before any test
# does.
harness_first_key() {
  "$HARNESS_X_PROBE" keys - Shift_L
}

harness_wm() {
  local kind=$1 rc=${2:-} pid dock=30
  [ -x "${HARNESS_X_PROBE:-}" ] || { harness_fail "HARNESS_X_PROBE does not name the harness's x-probe"; return 1; }
  [ -n "${DISPLAY:-}" ] || harness_x || return 1
  case $kind in
    openbox | openbox-alone)
      local config=()
      [ -n "$rc" ] && config=(--config-file "$rc")
      harness_server openbox --sm-disable "${config[@]}"
      # A busy two-core machine can take several seconds to bring it up.
      harness_until 30 harness_wm_ready || { harness_fail "openbox did not announce itself within 30 s"; return 1; }
      harness_first_key || return 1
      [ "$kind" = openbox-alone ] && return 0
      harness_server tint2
      ;;
    xfce)
      harness_bus || return 1
      # The panel's first start asks whether to use the default layout: answer it.
      mkdir -p "$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml"
      cp /etc/xdg/xfce4/panel/default.xml "$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml"
      harness_server xfwm4 --compositor=off --sm-client-disable
      harness_until 30 harness_wm_ready || { harness_fail "xfwm4 did not announce itself within 30 s"; return 1; }
      harness_first_key || return 1
      harness_server xfce4-panel --disable-wm-check
      ;;
    plasma)
      harness_bus || return 1
      # Xvfb has no GPU: KWin without compositing, Qt Quick drawn in software.
      export KWIN_COMPOSE=N LIBGL_ALWAYS_SOFTWARE=1 QT_QUICK_BACKEND=software
      export XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KDE_SESSION_VERSION=5
      harness_server --tree kwin_x11
      harness_until 60 harness_wm_ready || { harness_fail "kwin_x11 did not announce itself within 60 s"; return 1; }
      harness_first_key || return 1
      # Its helpers (kded5, kglobalaccel5, kactivitymanagerd, KIO workers)
      # start from the bus or from the shell, detached, some of them as the
      # shell is stopped: they end with the bus or the shell.
      harness_server --tree plasmashell --no-respawn
      # About 10 s on an idle machine, several times that on a busy one.
      dock=90
      ;;
    none) return 0 ;;
    *) harness_fail "no such window manager: $kind (openbox, openbox-alone, xfce, plasma, none)"; return 1 ;;
  esac
  harness_until "$dock" harness_panel_ready ||
    { harness_fail "the $kind panel did not dock within $dock s"; return 1; }
}

# A session bus of the session's own.
harness_bus() {
  local fifo=$harness_tmp/busfd address
  mkfifo "$fifo"
  # The services it starts end with it.
  setpriv --pdeathsig KILL -- python3 "$harness_dir/reap.py" dbus-daemon --session --nofork --nopidfile \
    --print-address=3 3>"$fifo" >/dev/null 2>&1 &
  harness_pids+=($!)
  read -r -t 30 address <"$fifo" || { harness_fail "the session bus did not start within 30 s"; return 1; }
  export DBUS_SESSION_BUS_ADDRESS=$address
}

harness_sound() {
  local kind=${1:-sink} pid sink=()
  case $kind in
    none)
      # Nothing listens there, and nothing may start a server.
      export PULSE_SERVER=unix:$harness_tmp/no-sound-server
      return 0 ;;
    sink) sink=(--load="module-null-sink sink_name=$harness_sink") ;;
    no-sink) ;;
    *) harness_fail "no such sound set-up: $kind (sink, no-sink, none)"; return 1 ;;
  esac
  export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native
  # Not one of the Wine prefix's processes, whichever was set up first.
  env -u WINEPREFIX DBUS_SESSION_BUS_ADDRESS=disabled: setpriv --pdeathsig KILL -- \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes --use-pid-file=no \
    --load="module-native-protocol-unix auth-anonymous=1" "${sink[@]}" >"$harness_tmp/pulse.log" 2>&1 &
  harness_pids+=($!)
  harness_until 30 timeout 5 pactl info ||
    { cat "$harness_tmp/pulse.log" >&2; harness_fail "PulseAudio did not answer within 30 s"; return 1; }
  if [ "$kind" = sink ]; then
    pactl set-default-sink "$harness_sink" || { harness_fail "no sink $harness_sink"; return 1; }
  fi
}

# With parec's default latency the null sink runs about 2 s behind, and short
# cues, the first ~150 ms of a stream or a cue cut off by the next go missing
# from the recording although they were played: 20 ms keeps every one.
harness_record() {
  local file=$1
  [ -z "$harness_recorder" ] || { harness_fail "a recording is already running"; return 1; }
  harness_ahead pause
  : >"$file"
  env -u WINEPREFIX -u PULSE_LATENCY_MSEC setpriv --pdeathsig KILL -- parec -d "$harness_sink.monitor" --raw --format=s16le --rate=22050 --channels=1 \
    --latency-msec=20 --process-time-msec=10 >"$file" 2>"$harness_tmp/parec.log" &
  harness_recorder=$!
  harness_recording=$file
  harness_pids+=("$harness_recorder")
  # The null sink renders in blocks of the latency it had when the block began:
  # the 2 s of an idle sink, before the recording asked for 20 ms. Restarted
  # once the recording is connected, it delivers at once rather than after that block.
  harness_until 20 harness_recording_connected &&
    pactl suspend-sink "$harness_sink" 1 && pactl suspend-sink "$harness_sink" 0 || true
  # Then 0.1 s of silence first.
  local until=$((SECONDS + 20))
  while [ "$(stat -c %s "$file")" -lt 4410 ]; do
    [ $SECONDS -lt $until ] ||
      { cat "$harness_tmp/parec.log" >&2; harness_fail "the recording delivered nothing within 20 s"; return 1; }
    sleep 0.02
  done
}

harness_record_stop() {
  [ -n "$harness_recorder" ] || return 0
  harness_record_flush
  kill -INT "$harness_recorder" 2>/dev/null || true
  wait "$harness_recorder" 2>/dev/null || true
  harness_recorder=
  harness_ahead resume
}

# What `make test` makes ahead (tools/test.sh) waits while a recording runs:
# idle priority or not, a cue recorded beside it once broke up (a 0.25 s tone
# heard for 0.13 s under Wine).
harness_ahead_paused=
harness_ahead() {
  [ -n "${PUNITAMA_AHEAD:-}" ] || return 0
  "$harness_dir/../../tools/test.sh" "$1" || true
  harness_ahead_paused=
  [ "$1" = resume ] || harness_ahead_paused=yes
}

# What was played last has gone through the sink once the server lists no
# stream playing, and is in the recording once the monitor has delivered a
# tenth of a second more.
harness_record_flush() {
  harness_until 10 harness_no_streams || true
  local size
  size=$(stat -c %s "$harness_recording")
  harness_until 10 harness_grown "$harness_recording" $((size + 4410)) || true
}

harness_recording_connected() { [ -n "$(pactl list short source-outputs 2>/dev/null)" ]; }
harness_no_streams() { [ -z "$(pactl list short sink-inputs 2>/dev/null)" ]; }
harness_grown() { [ "$(stat -c %s "$1")" -ge "$2" ]; }

# The peak amplitude (0 to 1) of a recording made by harness_record.
harness_peak() {
  sox -t raw -r 22050 -b 16 -c 1 -e signed-integer "$1" -n stat 2>&1 | sed -n 's/^Maximum amplitude: *//p'
}

# shellcheck disable=SC1003  # a lone backslash, not an escaped quote
harness_winpath() { printf 'Z:%s' "$(realpath -m "$1" | tr / '\\')"; }

# The build tree's prefix is made once (tests/harness/wine-prefix.sh); each
# session runs in a clone of its own, hard-linked but for the registry, so its
# wineserver and `wineserver -k` touch no other test.
harness_wine() {
  local graphics=${1:-} template=${PUNITAMA_WINEPREFIX:?PUNITAMA_WINEPREFIX names the build tree\'s Wine prefix}
  [ -n "${DISPLAY:-}" ] || [ "$graphics" = null ] || harness_x || return 1
  "$harness_dir/wine-prefix.sh" "$template" || return 1
  harness_wine_prefix=$harness_tmp/wineprefix
  cp -al "$template" "$harness_wine_prefix"
  # Wine rewrites the registry and its update stamp: those are copies.
  local file
  for file in "$template"/*.reg "$template"/.update-timestamp; do
    cp --remove-destination "$file" "$harness_wine_prefix/"
  done
  rm -f "$harness_wine_prefix/.punitama-ready"
  export WINEPREFIX=$harness_wine_prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
  # As wine-run.sh: more buffer on the server than Wine's PulseAudio driver keeps.
  export PULSE_LATENCY_MSEC=${PULSE_LATENCY_MSEC:-150}
  if [ "$graphics" = null ]; then
    timeout 60 wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1 &&
      timeout 30 wineserver -w ||
      { harness_fail "could not switch the prefix to the null graphics driver"; return 1; }
  fi
}

# Programs started by explorer do not get our stdout: they write to files.
# "shell" gives the desktop Wine's taskbar.
harness_wine_desktop() {
  local name=shell
  [ "$1" = --no-taskbar ] && { name=plain; shift; }
  local seconds=$1
  shift
  timeout "$seconds" wine explorer /desktop=$name,$harness_wine_screen "$@" >/dev/null 2>&1
}

harness_wine_on() {
  harness_wm "$1" "${2:-}" && harness_wine
}

# After a run: the programs still running in the prefix once the run's own
# have had their time to end (none may be; Wine's services and its server
# linger a while after the last program, which is not waited out), then
# everything of the prefix ended with its server; whatever is still there after
# that is left behind too. Prints one line per process, nothing when all is clean.
harness_wine_leftovers() {
  harness_until 15 harness_no_wine_programs || true
  harness_wine_programs
  timeout 20 wineserver -k >/dev/null 2>&1 || true
  harness_until 10 harness_no_wine_processes || true
  harness_wine_processes
}

harness_no_wine_processes() { [ -z "$(harness_wine_processes)" ]; }
harness_no_wine_programs() { [ -z "$(harness_wine_programs)" ]; }

# The prefix's processes but its server and Wine's own services.
harness_wine_programs() {
  local line
  while read -r line; do
    # shellcheck disable=SC1003  # backslashes of Windows paths
    case $line in *wineserver* | *'C:\windows\system32\'*) ;; *) echo "$line" ;; esac
  done < <(harness_wine_processes)
}

# One pass over every process's environment, not one per process: on a busy
# machine a process each took a second or more. (The search itself runs
# without the prefix, or it would find itself.)
harness_wine_processes() {
  local file pid
  for file in $(env -u WINEPREFIX grep -lzx "WINEPREFIX=$harness_wine_prefix" /proc/[0-9]*/environ 2>/dev/null); do
    pid=${file#/proc/}
    pid=${pid%/environ}
    echo "$pid $({ tr '\0' ' ' <"/proc/$pid/cmdline" | cut -c1-80; } 2>/dev/null)"
  done
}
