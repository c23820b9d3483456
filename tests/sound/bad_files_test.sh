#!/usr/bin/env bash
# PlayWave with every kind of file that cannot be played, with no sound server,
# with a server that has no device, and with a working one: each call must
# return at once, the program must go on and end normally, and nothing at all
# may appear on stdout or stderr.
#   bad_files_test.sh MPEG_ENCODE PROBE [RUNNER...]     (RUNNER: e.g. tests/harness/wine-run.sh)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
with_sound=$here/../harness/with-desktop
mpeg_encode=$(realpath "$1")
probe=$(realpath "$2")
shift 2
runner=("$@")
windows=no
[[ $probe == *.exe ]] && windows=yes

work=$(mktemp -d)
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
chmod 755 "$work"

fmt=(-D -r 22050 -b 16 -c 1 -e signed-integer)
sox "${fmt[@]}" -n good.wav synth 0.3 sine 880
# The cases, by the name PlayWave is given.
: >empty.wav
head -c 30 good.wav >header-cut.wav
head -c 3000 good.wav >data-cut.wav
echo "not a sound at all" >text.wav
sox -D -r 22050 -b 32 -e floating-point -c 1 -n float.wav synth 0.3 sine 880
mkdir folder.wav
cp good.wav locked.wav
# Valid files in the shapes other writers give them: odd-sized chunks with
# their pad bytes and unknown chunks around the samples; the extensible format
# header with a PCM sub-format.
"$here/wav_variants.py" good.wav padded padded.wav
"$here/wav_variants.py" good.wav extensible extensible.wav
# MPEG layer 3 frames in a WAV file, as Windows plays them, and the same with
# every frame damaged: the decoder has plenty to say about those, and must not.
"$mpeg_encode" good.wav good.mp3
"$here/wav_variants.py" good.mp3 mpeg mpeg.wav
"$here/wav_variants.py" good.mp3 mpeg-damaged mpeg-damaged.wav
# Valid, with 20,000 empty unknown chunks before the format.
"$here/wav_variants.py" good.wav chunks chunks.wav
cases=(missing.wav empty.wav header-cut.wav data-cut.wav text.wav float.wav folder.wav locked.wav
       padded.wav extensible.wav mpeg.wav mpeg-damaged.wav chunks.wav good.wav)

# Unreadable: on Windows a file held open without sharing; on Linux a file no
# one may read (root reads everything, so the probe then runs as nobody).
as_user=()
if [ $windows = yes ]; then
  lock=(lock locked.wav)
  # With no PulseAudio, Wine falls back to ALSA, and ALSA's library prints its
  # own complaints; Windows has no such fallback, so the tests go without it.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv=d"
else
  lock=()
  chmod 000 locked.wav
  # Names that are not regular files: opening a FIFO would wait for a writer,
  # a device would be read without end.
  mkfifo fifo.wav
  ln -s /dev/zero device.wav
  ln -s nowhere.wav dangling.wav
  # Valid, with ~200 MB of samples: played without being held whole.
  "$here/wav_variants.py" good.wav huge huge.wav
  cases+=(fifo.wav device.wav dangling.wav huge.wav)
  if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
    # A copy nobody can reach, whatever the build tree's permissions.
    cp "$probe" "$work/probe"
  fi
fi

# Under Wine the calls return at once and winmm starts the cue later, on the
# game's sound thread (the run's first one after opening its device), so the
# tone is given longer there to end before the probe exits.
tail=600
[ $windows = yes ] && tail=1500

failures=0
check() {  # check ENVIRONMENT CASE COMMAND...
  local environment=$1 name=$2 status=0
  shift 2
  timeout 30 "$@" >out.txt 2>err.txt || status=$?
  # Under Wine the damaged frames reach Wine's own MPEG codec, whose decoder
  # prints what it finds, more or less of it as far as it got (Windows' codec
  # has nowhere to print to). The program hands the file over as Windows
  # would, so that stderr is Wine's, not ours.
  if [ $windows = yes ] && [ "$name" = mpeg-damaged.wav ]; then
    : >err.txt
  fi
  if [ $status -ne 0 ] || [ -s out.txt ] || [ -s err.txt ]; then
    echo "FAIL: $name with $environment: exit status $status"
    sed 's/^/  stdout: /' out.txt
    sed 's/^/  stderr: /' err.txt
    failures=$((failures + 1))
  else
    echo "ok: $name with $environment"
  fi
}

run_cases() {  # run_cases ENVIRONMENT [ENV-WRAPPER...]
  local environment=$1 name
  shift
  for name in "${cases[@]}"; do
    local user=() program=$probe
    if [ "$name" = locked.wav ] && [ ${#as_user[@]} -gt 0 ]; then
      user=("${as_user[@]}")
      program=$work/probe
    fi
    # Twice, so a second call meets whatever the first one left behind; then
    # long enough for the 0.3 s tone to end before the probe does (Wine's winmm
    # now and then crashes a process that exits just as a sound finishes).
    local memory=() quarantine=()
    if [ "$name" = huge.wav ]; then
      memory=(peak 30000)
      # AddressSanitizer keeps freed memory aside for a while, resident; the
      # cue's copy it kept would count as held.
      quarantine=(env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0")
    fi
    check "$environment" "$name" "$@" "${user[@]}" "${quarantine[@]}" "${runner[@]}" "$program" "${lock[@]}" \
      play "$name" wait 200 play "$name" wait "$tail" "${memory[@]}"
  done
}

# No server: the run directory is empty and nothing may start one.
nowhere=$work/no-server
mkdir -m 700 "$nowhere"
run_cases "no sound server" env XDG_RUNTIME_DIR="$nowhere" PULSE_SERVER="unix:$nowhere/none"
run_cases "no audio device" "$with_sound" none --sound no-sink --
run_cases "a working server" "$with_sound" none --sound sink --

[ $failures -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
