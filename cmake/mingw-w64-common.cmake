# What the mingw-w64 toolchain files share; each sets CMAKE_SYSTEM_PROCESSOR and
# TALMONA_MINGW_TRIPLET first.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${TALMONA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TALMONA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TALMONA_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TALMONA_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and the thread library linked in, so that every program and DLL runs
# on a bare Windows (or Wine) without the compiler's DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# The standard library's semaphores on the system's own (winpthreads) rather than on its atomic
# waits: without a futex, GCC 12's atomic wait can miss the wake-up of a release that comes
# between its check of the value and its sleep, and then sleeps for good. std::stop_callback
# waits so when it is destroyed while a stop request on another thread is running it: a blocking
# call stopped by Escape just as it ends of itself would hang the program, with the
# transmitter keyed.
set(CMAKE_CXX_FLAGS_INIT "-D_GLIBCXX_USE_POSIX_SEMAPHORE=1")
