#!/usr/bin/env bash
# Configures and builds Talmona into build/ (or $TALMONA_BUILD_DIR). With --program only what
# running it needs: the program, its port I/O library and the spoken demo messages (the target
# "program"); without, everything, the tests and the benchmarks included.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TALMONA_BUILD_DIR:-build}
werror=OFF
[ -n "${CI:-}" ] && werror=ON
if [ "${1:-}" = --program ]; then
  extras=OFF
  targets=(--target program)
else
  extras=ON
  targets=()
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALMONA_WERROR="$werror" \
  -DTALMONA_BUILD_TESTS="$extras" -DTALMONA_BUILD_BENCH="$extras" >/dev/null
cmake --build "$build_dir" -j "$(nproc)" "${targets[@]}"
