#!/usr/bin/env bash
# Runs a Windows test program under Wine in the project's own prefix, made on
# first use with a Japanese font so captions and message boxes render.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export WINEPREFIX=${PUNITAMA_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/punitama/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
"$here/wine-prefix.sh" >/dev/null
exec wine "$@"
