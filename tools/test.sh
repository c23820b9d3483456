#!/usr/bin/env bash
# The whole test command (`make test`): the Windows suite, the sanitizer suite
# and the Linux suite in turn, each ending the run when it fails, so the last
# summary printed is the verdict.
#
# Most of a suite's time is tests waiting on Wine, a desktop or a sound
# server, which leaves a core mostly idle. What a later step needs and no
# running test reads (the two Linux builds, clang-tidy over both builds'
# sources) is made meanwhile, ahead, at idle priority: it runs only on time
# no test wants, so it slows none. A step that needs a piece waits for it and
# lets it have the machine meanwhile; the clang-tidy tests report what was
# made ahead (tests/lint/lint.sh).
#   tools/test.sh              the whole run
#   tools/test.sh await PIECE  waits for a piece made ahead, prints its output,
#                              exits with its status (PUNITAMA_AHEAD names the run's folder)
#   tools/test.sh pause|resume stops the making ahead for a while, and goes on with it
set -euo pipefail
cd "$(dirname "$0")/.."
pieces=(tidy-windows build-asan build-linux tidy-linux)

# The maker and all it started while it runs (ninja gives each compiler a
# process group of its own, so the tree is walked).
maker_processes() {
  local maker
  maker=$(cat "$PUNITAMA_AHEAD/maker.pid")
  grep -qs make-ahead "/proc/$maker/cmdline" && descendants "$maker"
}

descendants() {
  local pid
  for pid in $(pgrep -P "$1"); do
    descendants "$pid"
  done
  echo "$1"
}

# The maker's processes at a scheduling class: idle while tests run, normal
# while a step waits for it.
maker_class() {
  local pid
  for pid in $(maker_processes); do
    chrt "$1" -a -p 0 "$pid" >/dev/null 2>&1 || true
  done
}

# Sends SIG to the maker and all it started, round again until no new process
# has come: one may start a child as the others are listed.
maker_signal() {
  local pids seen=
  while pids=$(maker_processes | sort -n | tr '\n' ' ') && [ "$pids" != "$seen" ]; do
    # shellcheck disable=SC2086  # one pid a word
    kill -"$1" $pids 2>/dev/null || true
    seen=$pids
  done
}

await() {
  local name=$1 dir=${PUNITAMA_AHEAD:?no run made pieces ahead}
  [ -e "$dir/$name.lock" ] || { echo "test.sh: no piece $name in $dir" >&2; exit 2; }
  # A test that ended paused (killed at its time limit) left it stopped.
  maker_signal CONT
  maker_class --other
  flock -s "$dir/$name.lock" true
  maker_class --idle
  cat "$dir/$name.log"
  [ "$(cat "$dir/$name.status" 2>/dev/null)" = 0 ] || { echo "test.sh: $name failed" >&2; exit 1; }
}

# make_ahead NAME=FD...: makes each piece in turn, its output in NAME.log and
# its exit status in NAME.status, then lets its lock (held on FD) go.
make_ahead() {
  local arg name status
  unset PUNITAMA_AHEAD
  for arg; do
    name=${arg%=*} status=0
    case $name in
      tidy-*) tests/lint/lint.sh tidy "build/${name#tidy-}" ;;
      build-*) cmake --build --preset "${name#build-}" ;;
    esac >"$ahead/$name.log" 2>&1 || status=$?
    echo "$status" >"$ahead/$name.status"
    eval "exec ${arg#*=}>&-"
  done
}

case ${1:-} in
  await) await "${2:?usage: test.sh await PIECE}"; exit ;;
  make-ahead) ahead=$2; shift 2; make_ahead "$@"; exit ;;
  pause) maker_signal STOP; exit ;;
  resume) maker_signal CONT; exit ;;
  '') ;;
  *) echo "usage: test.sh [await PIECE | pause | resume]" >&2; exit 2 ;;
esac

ahead=$PWD/build/ahead
rm -rf "$ahead"
mkdir -p "$ahead"
for preset in windows asan linux; do
  cmake --preset "$preset" >/dev/null
done
# Each piece's lock is taken here and handed to the maker, which lets it go
# when the piece is done: whoever waits for a piece cannot come before the
# maker holds it.
held=()
for name in "${pieces[@]}"; do
  exec {fd}>"$ahead/$name.lock"
  flock "$fd"
  held+=("$name=$fd")
done
# Not a session of its own: the kernel shares the CPU out between sessions
# first (autogroups), and a session of its own would take half of it.
chrt --idle 0 "$0" make-ahead "$ahead" "${held[@]}" &
echo $! >"$ahead/maker.pid"
for arg in "${held[@]}"; do
  eval "exec ${arg#*=}>&-"
done
export PUNITAMA_AHEAD=$ahead
trap 'kill $(maker_processes) 2>/dev/null || true' EXIT

cmake --build --preset windows
ctest --preset windows
await build-asan
ctest --preset asan
await build-linux
ctest --preset linux
