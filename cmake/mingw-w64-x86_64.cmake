# Cross-compiles Talmona for 64-bit Windows with Debian's mingw-w64 (the posix thread model,
# which std::thread and std::mutex need).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TALMONA_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)

# These machines run 64-bit Windows programs under Wine; CTest starts each test through it.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine64-run.sh)
