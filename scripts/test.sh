#!/usr/bin/env bash
# Sets up the machine, builds Talmona and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/check-format.sh
bash scripts/build.sh
build_dir=${TALMONA_BUILD_DIR:-build}
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
# The Windows build, with its tests under Wine; TALMONA_SKIP_WINDOWS=1 leaves it out, for a
# quicker run on Linux alone.
if [ "${TALMONA_SKIP_WINDOWS:-0}" = 1 ]; then
  echo "Windows build and its tests under Wine SKIPPED (TALMONA_SKIP_WINDOWS=1): only the" \
    "Linux build was tested" >&2
else
  bash scripts/test-windows.sh
fi
