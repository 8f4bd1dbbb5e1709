#!/usr/bin/env bash
# Builds the Windows targets and runs the 64-bit tests under Wine, in a Wine prefix of their
# own that is made for the run and removed after it (so the driver services that the Windows
# tests create, the program's "PortIO" and the service tests' own, can never outlive them).
# Headless: no display, no sound.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds() { date +%s; }
started=$(seconds)
bash scripts/build-windows.sh
built=$(seconds)

source cmake/wine-common.sh
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/talmona-wine.XXXXXX")
export WINEPREFIX
unset DISPLAY WAYLAND_DISPLAY
stop_wine() {
  stop_wine_prefix
  rm -rf "$WINEPREFIX" "$WINEPREFIX.lock"
}
trap stop_wine EXIT

make_wine_prefix
# One server for the whole run. Left to itself, the server ends a few seconds after its last
# client, and a test starting just then reaches a server on its way out: Wine's loader fails
# with "Connection reset by peer" before the test has run, a failure of nothing under test.
# Wine's own services start with the first program and keep the standard handles it had: they
# are started here, on /dev/null, so that no test's output stays open behind them.
"$wineserver" -p </dev/null >/dev/null 2>&1
"$wine64" cmd /c exit </dev/null >/dev/null 2>&1
prefixed=$(seconds)

ctest --test-dir build-win64 --output-on-failure -j "$(nproc)"
tested=$(seconds)
echo >&2 "Windows build $((built - started)) s, Wine prefix $((prefixed - built)) s," \
  "tests under Wine $((tested - prefixed)) s"
