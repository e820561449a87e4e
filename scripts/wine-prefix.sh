#!/usr/bin/env bash
# Makes the throw-away Wine prefix of a test run: no Mono or Gecko installer,
# and the "null" graphics driver so that windows work with no display.
set -euo pipefail
export WINEPREFIX="${WINEPREFIX:-${MEMID3V1_WINEPREFIX:-$HOME/.memid3v1-wine}}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
# One maker at a time when tests start in parallel.
exec 9>"$WINEPREFIX/.lock"
flock 9
if [ ! -f "$WINEPREFIX/.memid3v1-ready" ]; then
  wineboot -i >/dev/null 2>&1 || true
  wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.memid3v1-ready"
fi
