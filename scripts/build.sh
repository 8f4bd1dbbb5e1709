#!/usr/bin/env bash
# Configures and builds Talmona into build/ (or $TALMONA_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TALMONA_BUILD_DIR:-build}
werror=OFF
[ -n "${CI:-}" ] && werror=ON
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALMONA_WERROR="$werror" >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
