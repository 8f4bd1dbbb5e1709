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

wine64=/usr/lib/wine/wine64
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/talmona-wine.XXXXXX")
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
stop_wine() {
  "${wine64%/wine64}/wineserver64" -k 2>/dev/null || true
  "${wine64%/wine64}/wineserver64" -w 2>/dev/null || true
  rm -rf "$WINEPREFIX" "$WINEPREFIX.lock"
}
trap stop_wine EXIT

"$wine64" wineboot -i >/dev/null 2>&1
"${wine64%/wine64}/wineserver64" -w
prefixed=$(seconds)

ctest --test-dir build-win64 --output-on-failure -j "$(nproc)"
tested=$(seconds)
echo >&2 "Windows build $((built - started)) s, Wine prefix $((prefixed - built)) s," \
  "tests under Wine $((tested - prefixed)) s"
