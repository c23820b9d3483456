#!/usr/bin/env bash
# Runs a Windows test program under plain Wine (no desktop, the caller's
# stdout) in the build tree's prefix, made on first use. For programs that
# need no window of their own: the unit tests, the sound probes.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export WINEPREFIX=${PUNITAMA_WINEPREFIX:?PUNITAMA_WINEPREFIX names the build tree\'s Wine prefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
"$here/wine-prefix.sh" "$WINEPREFIX" >/dev/null
# Wine's PulseAudio driver keeps only a few tens of milliseconds on the
# server, which a loaded machine's scheduler outlasts: the cue is then heard
# with gaps and late. PulseAudio's own knob for such clients gives it more.
export PULSE_LATENCY_MSEC=${PULSE_LATENCY_MSEC:-150}
exec wine "$@"
