#!/usr/bin/env bash
# Cross-builds Talmona for Windows with mingw-w64. 64-bit into build-win64/: the program with its
# windows on the Windows API, the port I/O DLL, the test driver and the tests, which run under
# Wine. 32-bit into build-win32/: only the program and its libraries (the target "program"), a
# compile check, since these machines cannot run 32-bit programs. Warnings are errors, as in the
# test command's Linux build (TALMONA_WERROR=OFF turns that off).
set -euo pipefail
cd "$(dirname "$0")/.."
werror=${TALMONA_WERROR:-ON}
configure() {  # build folder, toolchain, further cache settings
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="cmake/mingw-w64-$2.cmake" \
    -DTALMONA_WERROR="$werror" -DTALMONA_BUILD_BENCH=OFF -DTALMONA_GUI=ON "${@:3}" >/dev/null
}
configure build-win64 x86_64
cmake --build build-win64 -j "$(nproc)"
configure build-win32 i686 -DTALMONA_BUILD_TESTS=OFF
cmake --build build-win32 -j "$(nproc)" --target program
