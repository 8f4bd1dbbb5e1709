#include "keying/KeyedLineGuard.h"

#include <cstdlib>

#include "core/PttBit.h"
#include "keying/EPttLineMayBeKeyed.h"
#include "keying/EPttLineNotKeyed.h"

uint8_t KeyedLineGuard::Read(uint16_t port) {
  std::lock_guard<std::mutex> lock(mutex_);
  return port_.ReadPortByte(port);
}

std::optional<PttLineState> KeyedLineGuard::ReadLine(uint16_t controlRegister) {
  std::lock_guard<std::mutex> lock(mutex_);
  return port_.ReadPttLine(controlRegister);
}

bool KeyedLineGuard::BeginSequence() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (endRequested_) return false;
  busy_ = true;
  return true;
}

// Under the same lock as BeginSequence, so that a sequence either counts as running here or
// never begins.
bool KeyedLineGuard::RequestEnd() {
  std::lock_guard<std::mutex> lock(mutex_);
  endRequested_ = true;
  return busy_;
}

void KeyedLineGuard::KeyUp(uint16_t controlRegister) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Counted as keyed before the first access: a drop on the way out must also cover a write
  // that fails after reaching the port.
  controlRegister_ = controlRegister;
  keyed_ = true;
  lineConfirmed_ = false;
  bool writing = false;
  try {
    ChangePttBit(controlRegister, true, writing);
  } catch (...) {
    if (!writing) keyed_ = false;
    throw;
  }
  const std::optional<PttLineState> state = port_.ReadPttLine(controlRegister);
  if (!state) return;
  if (state->line != PttLineState::Line::Keyed) throw EPttLineNotKeyed(*state);
  lineConfirmed_ = true;
}

void KeyedLineGuard::Release(uint16_t controlRegister) {
  std::lock_guard<std::mutex> lock(mutex_);
  bool writing = false;
  ChangePttBit(controlRegister, false, writing);
  keyed_ = false;
  const std::optional<PttLineState> state = port_.ReadPttLine(controlRegister);
  if (!state || state->line == PttLineState::Line::Down) return;
  keyed_ = true;
  throw EPttLineMayBeKeyed(*state);
}

// Under the lock. The register is read twice, as the keyer always has on every route: the
// first read asks whether the line is already as wanted, the second takes the register as it
// stands right before the write, which the write then keeps but for the one bit. The lock keeps
// our own drop out from between them, so what a drop clears is never set again by a key-up that
// began before it.
// The bit is set with OR 4 and cleared with AND NOT 4, not by adding or subtracting 4: the two
// agree only while the bit is as the first read saw it. Between the reads something outside the
// program may change the register, and then +4 on a set bit would carry into the bit above
// (another pin of the port) and -4 on a clear bit would borrow from the bits above; the bitwise
// form changes the PTT bit alone and keeps every other bit.
// writing turns true just before the write is attempted.
void KeyedLineGuard::ChangePttBit(uint16_t controlRegister, bool keyed, bool& writing) {
  const bool isKeyed = (port_.ReadPortByte(controlRegister) & kPttBit) != 0;
  if (isKeyed == keyed) return;
  const uint8_t current = port_.ReadPortByte(controlRegister);
  writing = true;
  port_.WritePortByte(controlRegister, keyed ? static_cast<uint8_t>(current | kPttBit)
                                             : static_cast<uint8_t>(current & ~kPttBit));
}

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
  std::_Exit(exitCode);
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
