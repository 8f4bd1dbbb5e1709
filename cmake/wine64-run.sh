#!/usr/bin/env bash
# Runs a 64-bit Windows program under Wine, headless: the emulator CTest puts before every test
# of the Windows build. The Wine prefix is $WINEPREFIX, or one of this user's own under /tmp;
# it is made on first use (under a lock, since CTest starts several tests at once).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-common.sh"
export WINEPREFIX=${WINEPREFIX:-${TMPDIR:-/tmp}/talmona-wine-$(id -u)}
unset DISPLAY WAYLAND_DISPLAY

if [ ! -e "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    [ -e "$WINEPREFIX/system.reg" ] || make_wine_prefix
  ) 9>"$WINEPREFIX.lock"
fi
exec "$wine64" "$@"
