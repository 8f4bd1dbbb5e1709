#!/usr/bin/env bash
# Sets up the machine, builds Talmona and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
echo "Talmona is built; the main window is not part of this build yet, so there is nothing to start."
