#include "app/KeyedLineGuard.h"

#include <unistd.h>

#include "core/PttBit.h"

uint8_t KeyedLineGuard::Read(uint16_t port) {
  std::lock_guard<std::mutex> lock(mutex_);
  return port_.ReadPortByte(port);
}

void KeyedLineGuard::Write(uint16_t port, uint8_t value) {
  std::lock_guard<std::mutex> lock(mutex_);
  port_.WritePortByte(port, value);
}

void KeyedLineGuard::MarkKeyed(uint16_t controlRegister) {
  controlRegister_ = controlRegister;
  keyed_ = true;
}

void KeyedLineGuard::MarkReleased() { keyed_ = false; }

void KeyedLineGuard::DropLine() noexcept {
  std::lock_guard<std::mutex> lock(mutex_);
  ClearPttBit();
}

void KeyedLineGuard::DropLineAndExit(int exitCode,
                                     const std::function<void()>& thenPutBack) noexcept {
  mutex_.lock();
  ClearPttBit();
  if (thenPutBack) {
    try {
      thenPutBack();
    } catch (...) {
      // The line is down; the process ends all the same.
    }
  }
  ::_exit(exitCode);
}

void KeyedLineGuard::ClearPttBit() noexcept {
  if (!keyed_) return;
  try {
    const uint16_t control = controlRegister_;
    const uint8_t value = port_.ReadPortByte(control);
    if (value & kPttBit) port_.WritePortByte(control, static_cast<uint8_t>(value & ~kPttBit));
    keyed_ = false;
  } catch (...) {
    // Nothing more can be done on the way out; the caller has no one to tell.
  }
}
