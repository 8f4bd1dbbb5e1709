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
prefixed=$(seconds)

ctest --test-dir build-win64 --output-on-failure -j "$(nproc)"
tested=$(seconds)
echo >&2 "Windows build $((built - started)) s, Wine prefix $((prefixed - built)) s," \
  "tests under Wine $((tested - prefixed)) s"
