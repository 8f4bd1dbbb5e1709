#!/usr/bin/env bash
# Configures and builds Talmona into build/ (or $TALMONA_BUILD_DIR). With --program only what
# running it needs: the program, its port I/O library and the spoken demo messages (the target
# "program"); without, everything, the tests and the benchmarks included.
# Warnings are errors in the whole build, which the test command makes, and not in the program's
# alone, which the start and install commands make: a newer compiler's new warning must not keep
# an operator from building the program. TALMONA_WERROR=ON or OFF chooses either way.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TALMONA_BUILD_DIR:-build}
if [ "${1:-}" = --program ]; then
  extras=OFF
  werror=${TALMONA_WERROR:-OFF}
  targets=(--target program)
else
  extras=ON
  werror=${TALMONA_WERROR:-ON}
  targets=()
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALMONA_WERROR="$werror" \
  -DTALMONA_BUILD_TESTS="$extras" -DTALMONA_BUILD_BENCH="$extras" >/dev/null
cmake --build "$build_dir" -j "$(nproc)" "${targets[@]}"
