/*
 * Loads the port library with dlopen after pointing TALMONA_PORTIO_TRACE at the trace file, then
 * forwards byte reads, writes and PTT line queries to the library's exported functions. WritesTo
 * parses the trace back into timed writes for one address. When the library or either byte
 * function is missing, failure_ holds the reason and each byte access throws with it.
 */
#include "tests/support/TracedPortLibrary.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

TracedPortLibrary::TracedPortLibrary(const std::string& libraryPath, const std::string& tracePath)
    : tracePath_(tracePath) {
  ::setenv("TALMONA_PORTIO_TRACE", tracePath.c_str(), 1);
  handle_ = ::dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    // The dlerror text is copied into failure_ so it outlives later dl calls.
    failure_ = ::dlerror();
    return;
  }
  read_ = reinterpret_cast<uint8_t (*)(uint16_t)>(::dlsym(handle_, "PioReadPortUchar"));
  write_ = reinterpret_cast<void (*)(uint16_t, uint8_t)>(::dlsym(handle_, "PioWritePortUchar"));
  if (read_ == nullptr || write_ == nullptr) failure_ = libraryPath + " lacks the byte functions";
  // The line-state function is optional: without it ReadPttLine gives nullopt instead of failing.
  lineState_ =
      reinterpret_cast<int32_t (*)(uint16_t, char*, uint32_t)>(::dlsym(handle_, "PioPttLineState"));
}

TracedPortLibrary::~TracedPortLibrary() {
  // The variable is unset whether or not loading succeeded.
  if (handle_ != nullptr) ::dlclose(handle_);
  ::unsetenv("TALMONA_PORTIO_TRACE");
}

uint8_t TracedPortLibrary::ReadPortByte(uint16_t port) {
  if (read_ == nullptr) throw std::runtime_error("no port library: " + failure_);
  return read_(port);
}

void TracedPortLibrary::WritePortByte(uint16_t port, uint8_t value) {
  if (write_ == nullptr) throw std::runtime_error("no port library: " + failure_);
  write_(port, value);
}

std::optional<PttLineState> TracedPortLibrary::ReadPttLine(uint16_t port) {
  if (lineState_ == nullptr) return std::nullopt;
  char why[512] = {};
  const int32_t state = lineState_(port, why, sizeof why);
  // 0 maps to Down, 1 to Keyed, and any other value, negatives included, to MayBeKeyed.
  const PttLineState::Line line = state == 0   ? PttLineState::Line::Down
                                  : state == 1 ? PttLineState::Line::Keyed
                                               : PttLineState::Line::MayBeKeyed;
  return PttLineState{line, why};
}

std::vector<TracedPortLibrary::Write> TracedPortLibrary::WritesTo(uint16_t address) const {
  std::vector<Write> writes;
  std::ifstream in(tracePath_);
  for (std::string line; std::getline(in, line);) {
    unsigned long long microseconds = 0;
    char access = 0;
    unsigned port = 0;
    unsigned value = 0;
    // A trace line must read as microseconds, access letter, hex port and hex value, e.g. "1500 W
    // 0x378 0x01"; lines that don't match all four fields are skipped.
    if (std::sscanf(line.c_str(), "%llu %c 0x%x 0x%x", &microseconds, &access, &port, &value) ==
            4 &&
        access == 'W' && port == address) {
      // The microseconds count is read as time since the steady clock's epoch, which holds only
      // while that clock is the monotonic one.
      writes.push_back({Clock::time_point(std::chrono::microseconds(microseconds)),
                        static_cast<uint8_t>(value)});
    }
  }
  return writes;
}
