# shellcheck shell=bash
# The sound faults a whole game must play through, one table for both
# desktops (tests/reliability-qt/sound_faults_test.sh,
# tests/reliability-win32/faults.sh; sound_faults.cmake registers the cases):
#   missing    no cue files, a sound server that works
#   garbage    a sound server that works, each cue something that is no
#              sound or barely one: a whole header with its data cut off, an
#              empty file, a RIFF header cut off, a folder
#   no-server  the harness's stand-in cues, no sound server at all
#   changing   a sound server that works, each cue rewritten in place every
#              50 ms, now a tone, now cut short, now something that is no sound
#   lying-size a sound server that works, each cue a tone whose sample chunk
#              claims 0x80000000 bytes (Windows only: winmm copies what the
#              size field says)
# Whatever the fault, the game plays select, enter, request and hatch cues,
# reaches the birth window, prints nothing, ends with status 0 once that is
# closed, keeps the game's rules, and nothing in it waits.
#
#   sound_fault CASE FOLDER   lays the cues out in FOLDER and starts the sound
#                             server as CASE asks (after session.sh)
#   sound_fault_game          the test build's options every case plays with
#   sound_fault_verdict TRACE_CHECK TRACE PRINTED STATUS PACE_OPTIONS...
#                             the checks of every desktop; a failure prints
#                             "FAIL: ..." and sets sound_fault_failed=1

# shellcheck disable=SC2034  # for the scripts that source this
sound_fault_game=(--seed 8 --tick-ms 10)
sound_fault_failed=0

sound_fault() {
  local case=$1 folder=$2
  case $case in
    missing) harness_sound sink ;;
    garbage)
      "$harness_dir/make-tones.sh" "$harness_tmp" 0.25 0.8 || return 1
      head -c 60 "$harness_tmp/ptsound1.wav" >"$folder/ptsound1.wav"
      : >"$folder/ptsound2.wav"
      printf 'RIFF\x24\x00\x00\x00WAVEfmt ' >"$folder/ptsound3.wav"
      mkdir "$folder/ptsound4.wav"
      harness_sound sink
      ;;
    no-server)
      "$harness_dir/make-tones.sh" "$folder" 0.25 0.8 || return 1
      harness_sound none
      ;;
    changing)
      "$harness_dir/make-tones.sh" "$harness_tmp" 0.25 0.8 || return 1
      "$harness_dir/make-tones.sh" "$folder" 0.25 0.8 || return 1
      # Not one of the Wine prefix's processes, whichever was set up first.
      # shellcheck disable=SC2016  # expanded by the writer's own shell
      harness_spawn sound_fault_writer env -u WINEPREFIX bash -c '
        tones=$1 folder=$2
        while :; do
          for n in 1 2 3 4; do cat "$tones/ptsound$n.wav" >"$folder/ptsound$n.wav"; done
          sleep 0.05
          for n in 1 2 3 4; do head -c 3000 "$tones/ptsound$n.wav" >"$folder/ptsound$n.wav"; done
          sleep 0.05
          for n in 1 2 3 4; do printf "RIFF\x24\x00\x00\x00WAVEfmt " >"$folder/ptsound$n.wav"; done
          sleep 0.05
        done' - "$harness_tmp" "$folder"
      harness_sound sink
      ;;
    lying-size)
      "$harness_dir/make-tones.sh" "$harness_tmp" 0.25 0.8 || return 1
      local n
      for n in 1 2 3 4; do
        "$harness_dir/../sound/wav_variants.py" "$harness_tmp/ptsound$n.wav" lying-size "$folder/ptsound$n.wav" ||
          return 1
      done
      harness_sound sink
      ;;
    *) harness_fail "no such sound fault: $case (missing, garbage, no-server, changing, lying-size)" ;;
  esac
}

sound_fault_fail() {
  echo "FAIL: $*"
  # shellcheck disable=SC2034  # read by the scripts that source this
  sound_fault_failed=1
}

sound_fault_verdict() {
  local trace_check=$1 trace=$2 printed=$3 status=$4
  shift 4
  [ "$status" = 0 ] || sound_fault_fail "closing the birth window ended the game with ${status:-no status}"
  if [ -s "$printed" ]; then
    head -20 "$printed"
    sound_fault_fail "the game printed something"
  fi
  "$trace_check" game "$trace" --hatch --read-back || sound_fault_fail "the trace breaks a rule"
  grep -q ' cue ptsound3' "$trace" && grep -q ' cue ptsound4' "$trace" ||
    sound_fault_fail "the game played no select or no enter cue"
  "$trace_check" pace "$trace" "$@" || sound_fault_fail "something waited"
}
