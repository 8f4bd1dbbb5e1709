#pragma once

#include <cstdint>
#include <string>

#include "portlib/FatalDrop.h"

// The simulated port's log: one line per byte read or written, appended with one write() so
// that a reader following the file (tail -f) never sees half a line, and sees it at once.
// A file that cannot be opened leaves the trace closed; recording then does nothing.
class TraceFile {
 public:
  enum class Access : char { kRead = 'R', kWrite = 'W' };

  explicit TraceFile(const std::string& path);
  ~TraceFile();
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  // Why the file could not be opened; empty when it is open.
  const std::string& OpenError() const { return openError_; }

  void Record(Access access, uint16_t address, uint8_t value);
  // The one write that records a write of value to address, its time taken when it is made,
  // for a dying process.
  FatalDrop RecordOnDeath(uint16_t address, uint8_t value) const;

  // "123456789 W 0x037A 0xCF\n"
  static std::string FormatLine(uint64_t microseconds, Access access, uint16_t address,
                                uint8_t value);

 private:
  static uint64_t MonotonicMicroseconds();

  int fd_ = -1;
  std::string openError_;
};
