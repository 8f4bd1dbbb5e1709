#!/usr/bin/env bash
# Runs a 64-bit Windows program under Wine, headless: the emulator CTest puts before every test
# of the Windows build. The Wine prefix is $WINEPREFIX, or one of this user's own under /tmp;
# it is made on first use (under a lock, since CTest starts several tests at once).
set -euo pipefail
wine64=${TALMONA_WINE64:-/usr/lib/wine/wine64}
export WINEPREFIX=${WINEPREFIX:-${TMPDIR:-/tmp}/talmona-wine-$(id -u)}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer prompts: the tests need neither .NET nor a browser engine.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
unset DISPLAY WAYLAND_DISPLAY

if [ ! -e "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if [ ! -e "$WINEPREFIX/system.reg" ]; then
      "$wine64" wineboot -i >/dev/null 2>&1
      "${wine64%/wine64}/wineserver64" -w 2>/dev/null || true
    fi
  ) 9>"$WINEPREFIX.lock"
fi
exec "$wine64" "$@"
