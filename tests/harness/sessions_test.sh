#!/usr/bin/env bash
# Each desktop of the harness comes up as asked and goes away whole: the
# window manager and panel named, the sound server as asked, a tone played
# into the sink heard in the recording; afterwards no process of the session
# is left and its folder is gone, whether the command passed, failed, or the
# session was stopped from outside.
#   sessions_test.sh TONE_TRACK
set -uo pipefail
track=$(realpath "$1")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
with=$here/with-desktop
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
report() {  # report WHAT OK [DETAILS]
  if [ "$2" = yes ]; then echo "ok: $1"; else echo "FAIL: $1${3:+: $3}"; failures=$((failures + 1)); fi
}
# The processes and folder a finished session left, by the folder it wrote to $work/tmp.
leftovers() {
  local tmp
  tmp=$(cat "$work/tmp" 2>/dev/null)
  [ -n "$tmp" ] || { echo "no session folder reported"; return; }
  [ ! -e "$tmp" ] || echo "folder $tmp"
  grep -lzx "HOME=$tmp/home" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 | while read -r pid; do
    echo "process $pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
  done
}

# inside: what a command sees on the desktop.
cat >"$work/inside.sh" <<'INSIDE'
echo "$HARNESS_TMP" >"$WORK/tmp"
wm=$(xprop -id "$(xprop -root _NET_SUPPORTING_WM_CHECK | awk '{print $NF}')" _NET_WM_NAME 2>/dev/null | sed -n 's/.*= "\(.*\)"/\1/p')
echo "wm=${wm:-none}"
echo "area=$(xprop -root _NET_WORKAREA 2>/dev/null | awk -F'= ' '{split($2, a, ", "); print a[3] "x" a[4]}')"
echo "sinks=$(pactl list short sinks 2>/dev/null | awk '{print $2}' | tr '\n' ' ')"
pactl info >/dev/null 2>&1 && echo "server=yes" || echo "server=no"
INSIDE
for row in "openbox|sink|wm=Openbox|sinks=heard |server=yes" \
           "xfce|none|wm=Xfwm4|sinks=|server=no" \
           "plasma|none|wm=KWin|sinks=|server=no" \
           "bare|no-sink|wm=none|sinks=|server=yes"; do
  IFS='|' read -r kind sound want_wm want_sinks want_server <<<"$row"
  rm -f "$work/tmp"
  seen=$(WORK=$work "$with" "$kind" --sound "$sound" -- bash "$work/inside.sh" 2>"$work/err")
  status=$?
  ok=yes
  grep -qx "$want_wm" <<<"$seen" && grep -qx "$want_sinks" <<<"$seen" && grep -qx "$want_server" <<<"$seen" || ok=no
  if [ "$kind" = bare ]; then grep -qx 'area=x' <<<"$seen" || ok=no
  else grep -Eq '^area=[0-9]+x[0-9]+$' <<<"$seen" && ! grep -qx 'area=1024x768' <<<"$seen" || ok=no; fi
  [ $status = 0 ] || ok=no
  report "$kind desktop with sound '$sound': $want_wm, room for its panel, $want_sinks, $want_server" $ok \
    "status $status, saw: ${seen//$'\n'/ } $(head -c 600 "$work/err")"
  left=$(leftovers)
  report "$kind desktop leaves nothing behind" "$([ -z "$left" ] && echo yes || echo no)" "$left"
done

# A failing command: its status comes through, and the session still goes whole.
rm -f "$work/tmp"
# shellcheck disable=SC2016  # expanded by the session's shell
"$with" openbox -- bash -c 'echo "$HARNESS_TMP" >"$0"; exit 3' "$work/tmp" 2>/dev/null
status=$?
left=$(leftovers)
report "a failing command's status (3) comes through: $status" "$([ $status = 3 ] && echo yes || echo no)"
report "a failed command's session leaves nothing behind" "$([ -z "$left" ] && echo yes || echo no)" "$left"

# Stopped from outside (ctest's timeout): TERM ends it tidily; KILL leaves no server running.
for signal in TERM KILL; do
  rm -f "$work/tmp"
  # shellcheck disable=SC2016  # expanded by the session's shell
  # Its output goes nowhere: a sleep orphaned by KILL must not hold ctest's pipe open.
  "$with" xfce --sound sink -- bash -c 'echo "$HARNESS_TMP" >"$0"; sleep 60' "$work/tmp" >/dev/null 2>&1 &
  session=$!
  for _ in $(seq 600); do [ -s "$work/tmp" ] && break; sleep 0.05; done
  kill -$signal $session
  wait $session 2>/dev/null
  # Servers killed with their session may take a moment to go.
  until=$((SECONDS + 20))
  while :; do
    left=$(leftovers)
    [ $signal = KILL ] && left=$(grep -v '^folder\|sleep 60' <<<"$left")
    [ -z "$left" ] || [ $SECONDS -ge $until ] && break
    sleep 0.05
  done
  tmp=$(cat "$work/tmp")
  if [ $signal = KILL ]; then
    # The command itself outlives a killed session; it is ours to end.
    grep -lzx "HOME=$tmp/home" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3 | xargs -r kill 2>/dev/null
    rm -rf "$tmp"
  fi
  report "a session stopped with SIG$signal leaves no server behind" "$([ -z "$left" ] && echo yes || echo no)" "$left"
done

# A server that, as it is stopped, starts a helper of its own, detached and
# with nothing of the session's environment (as Plasma's shell may start a KIO
# worker): the helper ends with the server's tree.
cat >"$work/server.sh" <<'SERVER'
trap 'setsid env -i sh -c "sleep 600; :" "$1" </dev/null >/dev/null 2>&1 & exit 0' TERM
: >"$1.ready"
sleep 600 &
wait
SERVER
marker=$work/late-helper
# shellcheck disable=SC2016  # expanded by the session's shell
bash -c '. "$0/session.sh" && harness_server --tree bash "$1/server.sh" "$2" && harness_until 30 test -e "$2.ready"' \
  "$here" "$work" "$marker"
status=$?
left=$(pgrep -f -- "$marker" | while read -r pid; do echo "process $pid $(tr '\0' ' ' <"/proc/$pid/cmdline")"; done)
pgrep -f -- "$marker" | xargs -r kill -KILL 2>/dev/null
report "a helper started detached as its server stops ends with the session" \
  "$([ $status = 0 ] && [ -z "$left" ] && echo yes || echo no)" "status $status, $left"

# The recording hears what was played into the sink, from its first tone on.
"$here/make-tones.sh" "$work/tones" 0.3 0.5
heard=$(bash -c '
  . "$0/session.sh"
  harness_sound sink && harness_record "$1/heard.raw" && paplay "$1/tones/ptsound2.wav" && paplay "$1/tones/ptsound4.wav" && harness_record_stop
  "$2" "$1/heard.raw"' "$here" "$work" "$track" 2>&1)
report "the recording holds the tones played, in order" \
  "$(awk '{print $4}' <<<"$heard" | tr '\n' ' ' | grep -qx '2 4 ' && echo yes || echo no)" "${heard//$'\n'/ }"

[ $failures -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
