#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// How to drop one PTT line with a single system call that a handler of a fatal signal may make
// (no allocation, no lock, no library state): worked out while the process is well, kept
// ready, and carried out only when it is dying. A line that cannot be dropped that way (hamlib,
// whose calls take locks and allocate) has none, and is left to the watchdog.
struct FatalDrop {
  enum class Call : uint8_t {
    kNone,
    kIoctlByte,   // ioctl(fd, request, &bytes[0]): ppdev's control register
    kIoctlInt,    // ioctl(fd, request, &number): a tty's modem lines
    kWrite,       // write(fd, bytes, length): a HID output report
    kSend,        // send(fd, bytes, length): a daemon's command, with no reply awaited
    kTraceWrite,  // write(fd, "<microseconds> " + bytes, ...): a line of the simulated trace
  };
  static constexpr size_t kMaxBytes = 24;

  Call call = Call::kNone;
  // A system descriptor: the POSIX file descriptor, or the Windows handle or socket.
  intptr_t fd = -1;
  unsigned long request = 0;
  int number = 0;
  uint8_t bytes[kMaxBytes] = {};
  size_t length = 0;
  // Once the call went through, the line is down: true for a local device; false for a daemon,
  // whose answer is never awaited, so the watchdog asks it again.
  bool certain = true;
  // The system drops the line itself when the process's last descriptor of the device closes,
  // however it ended (a tty with HUPCL): the watchdog must leave it alone, since opening the
  // device again would raise the line for a moment.
  bool systemDropsAtExit = false;

  bool Exists() const { return call != Call::kNone; }

  static FatalDrop Ioctl(intptr_t fd, unsigned long request, uint8_t byte) {
    FatalDrop drop = Made(Call::kIoctlByte, fd, &byte, 1);
    drop.request = request;
    return drop;
  }
  static FatalDrop IoctlNumber(intptr_t fd, unsigned long request, int number) {
    FatalDrop drop = Made(Call::kIoctlInt, fd, nullptr, 0);
    drop.request = request;
    drop.number = number;
    return drop;
  }
  static FatalDrop Write(intptr_t fd, const void* bytes, size_t length) {
    return Made(Call::kWrite, fd, bytes, length);
  }
  static FatalDrop Send(intptr_t fd, const char* text) {
    FatalDrop drop = Made(Call::kSend, fd, text, std::strlen(text));
    drop.certain = false;
    return drop;
  }
  static FatalDrop TraceWrite(intptr_t fd, const char* lineAfterTime) {
    return Made(Call::kTraceWrite, fd, lineAfterTime, std::strlen(lineAfterTime));
  }

 private:
  static FatalDrop Made(Call call, intptr_t fd, const void* bytes, size_t length) {
    FatalDrop drop;
    if (fd < 0 || length > kMaxBytes) return drop;
    drop.call = call;
    drop.fd = fd;
    if (length > 0) std::memcpy(drop.bytes, bytes, length);
    drop.length = length;
    return drop;
  }
};
