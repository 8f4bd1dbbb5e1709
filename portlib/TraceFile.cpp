#include "portlib/TraceFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
// Windows' C runtime opens files in text mode unless told otherwise, which would turn each
// line's "\n" into CR LF; the trace has the same bytes everywhere.
#ifndef O_BINARY
#define O_BINARY 0
#endif

TraceFile::TraceFile(const std::string& path) {
  // O_APPEND: every line lands at the end even when an operator truncates the file or another
  // process appends to it too.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_BINARY, 0644);
  if (fd_ < 0) openError_ = std::strerror(errno);
}

TraceFile::~TraceFile() {
  // Don't retry close on EINTR: the descriptor is gone either way.
  if (fd_ >= 0) ::close(fd_);
}

void TraceFile::Record(Access access, uint16_t address, uint8_t value) {
  if (fd_ < 0) return;
  const std::string line = FormatLine(MonotonicMicroseconds(), access, address, value);
  // A short or failed write loses one trace line; the simulated port itself goes on.
  [[maybe_unused]] const auto written = ::write(fd_, line.data(), line.size());
}

FatalDrop TraceFile::RecordOnDeath(uint16_t address, uint8_t value) const {
  const std::string line = FormatLine(0, Access::kWrite, address, value);
  return FatalDrop::TraceWrite(fd_, line.c_str() + line.find(' ') + 1);
}

std::string TraceFile::FormatLine(uint64_t microseconds, Access access, uint16_t address,
                                  uint8_t value) {
  char line[48];
  std::snprintf(line, sizeof line, "%llu %c 0x%04X 0x%02X\n",
                static_cast<unsigned long long>(microseconds), static_cast<char>(access),
                static_cast<unsigned>(address), static_cast<unsigned>(value));
  return line;
}

uint64_t TraceFile::MonotonicMicroseconds() {
  // steady_clock is CLOCK_MONOTONIC on Linux: never set back, unlike the wall clock.
  const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(sinceStart).count());
}
