#!/usr/bin/env bash
# Sets up the machine, builds Talmona and starts it: only what building and running the program
# needs is installed and built (the tests are the test command's). On a first start, when there
# is no settings.ini beside the program yet, it gets the demo settings: seven spoken messages,
# PTT off.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --program
bash scripts/build.sh --program
bin=${TALMONA_BUILD_DIR:-build}/bin
if [ ! -e "$bin/settings.ini" ] && [ -e "$bin/demo/settings.ini" ]; then
  cp "$bin/demo/settings.ini" "$bin/settings.ini"
  echo "First start: $bin/settings.ini now names the demo messages (PTT off)."
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "There is no display to show Talmona on: start it from a desktop session (or under xvfb-run)." >&2
  exit 1
fi
exec "$bin/talmona"
