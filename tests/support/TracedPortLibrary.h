#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "keying/PortAccess.h"

// The built port I/O library, loaded with every port simulated and traced to a file
// (TALMONA_PORTIO_TRACE), as the port a keying sequence keys. The trace's times are the
// monotonic clock's, which is the steady clock's here, so they compare with the sound's.
// One at a time: the library reads the variable once, at its first call after loading.
class TracedPortLibrary : public PortAccess {
 public:
  using Clock = std::chrono::steady_clock;
  struct Write {
    Clock::time_point time;
    uint8_t value;
  };

  TracedPortLibrary(const std::string& libraryPath, const std::string& tracePath);
  ~TracedPortLibrary() override;
  TracedPortLibrary(const TracedPortLibrary&) = delete;
  TracedPortLibrary& operator=(const TracedPortLibrary&) = delete;

  // Empty when the library was loaded; else why not.
  const std::string& Failure() const { return failure_; }

  uint8_t ReadPortByte(uint16_t port) override;
  void WritePortByte(uint16_t port, uint8_t value) override;
  // Through the library's line-state call, as the program asks it; nullopt without the call.
  std::optional<PttLineState> ReadPttLine(uint16_t port) override;

  // The writes to the address, in the order of the trace.
  std::vector<Write> WritesTo(uint16_t address) const;

 private:
  std::string tracePath_;
  std::string failure_;
  void* handle_ = nullptr;
  uint8_t (*read_)(uint16_t) = nullptr;
  void (*write_)(uint16_t, uint8_t) = nullptr;
  int32_t (*lineState_)(uint16_t, char*, uint32_t) = nullptr;
};
