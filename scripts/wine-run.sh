#!/usr/bin/env bash
# Runs a Windows program of the test suite under Wine, in the test run's own
# prefix, with no installer dialogs and windows that need no display.
set -euo pipefail
export WINEPREFIX="${WINEPREFIX:-${MEMID3V1_WINEPREFIX:-$HOME/.memid3v1-wine}}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
if [ ! -f "$WINEPREFIX/.memid3v1-ready" ]; then
  "$(dirname "$0")/wine-prefix.sh"
fi
exec wine "$@"
