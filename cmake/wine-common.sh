# Sourced by every script that runs the Windows build under Wine (the tests' runner
# cmake/wine64-run.sh, scripts/test-windows.sh, tests/windows/private_wine.sh): where Wine is,
# how it runs for the tests, how a prefix is made and stopped, and what a path of this machine
# is called under Wine. One place, so that they all run the programs the same way.

# The 64-bit loader, and its server (wineserver64 in Debian's wine64, wineserver elsewhere).
wine64=${TALMONA_WINE64:-/usr/lib/wine/wine64}
wineserver=${wine64%/wine64}/wineserver64
[ -x "$wineserver" ] || wineserver=${wine64%/wine64}/wineserver
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer prompts: the tests need neither .NET nor a browser engine.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

# The Windows name of a path of this machine: Wine's drive Z: is the root.
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }

# Makes the prefix $WINEPREFIX and waits until Wine has written it. Without a window manager
# Wine draws the frames itself, places windows where the program says, and does not wait for a
# manager to acknowledge each window hidden (for the tests that run on an X server).
make_wine_prefix() {
  mkdir -p "$WINEPREFIX"
  "$wine64" wineboot -i >/dev/null 2>&1
  "$wine64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  "$wineserver" -w 2>/dev/null || true
}

# Ends every Wine process of $WINEPREFIX (its own server only) and waits for them.
stop_wine_prefix() {
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w 2>/dev/null || true
}
