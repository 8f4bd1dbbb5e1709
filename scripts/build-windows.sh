#!/usr/bin/env bash
# Cross-builds Talmona for Windows with mingw-w64: the program with its windows on the Windows
# API, the port I/O DLL, the test driver and the tests. 64-bit into build-win64/ (its tests run
# under Wine) and 32-bit into build-win32/ (a compile check: these machines cannot run 32-bit
# programs).
set -euo pipefail
cd "$(dirname "$0")/.."
werror=OFF
[ -n "${CI:-}" ] && werror=ON
for arch in x86_64:build-win64 i686:build-win32; do
  toolchain=${arch%%:*}
  build_dir=${arch#*:}
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="cmake/mingw-w64-$toolchain.cmake" \
    -DTALMONA_WERROR="$werror" -DTALMONA_BUILD_BENCH=OFF -DTALMONA_GUI=ON >/dev/null
  cmake --build "$build_dir" -j "$(nproc)"
done
