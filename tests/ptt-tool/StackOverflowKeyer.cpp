// A program that loads the port library as talmona-ptt does, keys LPT1 and then recurses until
// its stack overflows: on its main thread, or with "thread" on a thread of its own.
// Usage: stack_overflow_keyer LIBRARY [thread]
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

using ReadByte = uint8_t (*)(uint16_t);
using WriteByte = void (*)(uint16_t, uint8_t);

constexpr uint16_t kLpt1Control = 0x37A;
constexpr uint8_t kPtt = 0x04;

// Called through a pointer the compiler cannot see through, so that no optimisation turns the
// recursion into a loop.
size_t Deeper(size_t depth);
size_t (*volatile gDeeper)(size_t) = Deeper;

size_t Deeper(size_t depth) {
  volatile char frame[4096];
  frame[depth % sizeof frame] = 1;
  if (depth == SIZE_MAX) return 0;
  return gDeeper(depth + 1) + static_cast<size_t>(frame[depth % sizeof frame]);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  void* library = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "%s\n", ::dlerror());
    return 2;
  }
  const auto read = reinterpret_cast<ReadByte>(::dlsym(library, "PioReadPortUchar"));
  const auto write = reinterpret_cast<WriteByte>(::dlsym(library, "PioWritePortUchar"));
  if (read == nullptr || write == nullptr) return 2;
  const auto keyAndOverflow = [&] {
    write(kLpt1Control, static_cast<uint8_t>(read(kLpt1Control) | kPtt));
    std::printf("%zu\n", Deeper(0));
  };
  if (argc > 2 && std::strcmp(argv[2], "thread") == 0) {
    std::thread(keyAndOverflow).join();
  } else {
    keyAndOverflow();
  }
  return 0;
}
