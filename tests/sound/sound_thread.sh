# shellcheck shell=bash
# The Linux build's sound thread (named punitama-sound), seen from outside:
#   sound_task PID          its /proc folder, nothing if there is none (yet)
#   sound_switches PID      how often it has blocked so far
#   sound_untimed PID [FDS] it is blocked in ppoll with no time limit, which
#                           it is only once nothing is pending (each reply
#                           libpulse waits for has a timer of up to 30 s), so
#                           nothing but the next cue can wake it; with FDS, on
#                           that many descriptors (1: its wake-up alone, no
#                           server connection)
sound_task() { grep -l '^punitama-sound$' /proc/"$1"/task/*/comm 2>/dev/null | sed 's|/comm$||'; }
sound_switches() {
  local task
  task=$(sound_task "$1")
  [ -n "$task" ] && awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status" || echo 0
}
sound_untimed() {
  local fds=${2:-} task ppoll
  case $(uname -m) in
    x86_64) ppoll=271 ;;
    aarch64) ppoll=73 ;;
    *) return 0 ;;
  esac
  task=$(sound_task "$1")
  [ -n "$task" ] &&
    awk -v n=$ppoll -v fds="$fds" '{ exit !($1 == n && $4 == "0x0" && (fds == "" || $3 == sprintf("0x%x", fds))) }' \
      "$task/syscall"
}
