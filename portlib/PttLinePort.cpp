/*
 * Turns writes to a parallel port's control register into commands to a line that carries only
 * PTT, tracking what the line was last seen to do. WriteControl decides whether a command is
 * needed, Release unkeys before closing, and the destructor releases if nobody did.
 */
#include "portlib/PttLinePort.h"

#include "portlib/ParallelRegisters.h"

namespace {

using ParallelRegisters::kPttLine;

}  // namespace

PttLinePort::~PttLinePort() {
  std::string ignored;
  if (!released_) Release(ignored);
}

bool PttLinePort::Read(uint16_t address, uint8_t& value, std::string&) {
  const int offset = address - base_;
  value = offset == ParallelRegisters::kControlOffset ? control_
                                                      : ParallelRegisters::IdleRegister(offset);
  return true;
}

bool PttLinePort::Write(uint16_t address, uint8_t value, std::string& why) {
  if (address - base_ != ParallelRegisters::kControlOffset) return true;
  return WriteControl(value, why);
}

PttLine::Reading PttLinePort::ReadPtt(uint16_t, std::string& why) {
  const PttLine::Reading reading = line_->ReadBack(why);
  // A failed or impossible read leaves the tracked state as it was.
  if (reading == PttLine::Reading::kDown) state_ = LineState::kOff;
  if (reading == PttLine::Reading::kKeyed) state_ = LineState::kKeyed;
  return reading;
}

bool PttLinePort::WriteControl(uint8_t value, std::string& why) {
  const bool keyed = (value & kPttLine) != 0;
  const LineState wanted = keyed ? LineState::kKeyed : LineState::kOff;
  // Example: control_ 0x04 keyed, value 0x0C keyed: bit kept, state matches, nothing is sent; with
  // the state unknown the command is sent anyway.
  const bool bitKept = ((control_ ^ value) & kPttLine) == 0;
  if ((bitKept && state_ == wanted) || line_->Set(keyed, why)) {
    state_ = wanted;
    control_ = value;
    return true;
  }
  state_ = LineState::kUnknown;
  if (!keyed) {
    control_ = value;
    return false;
  }
  // The other bits are taken as written, the PTT bit stays as it was.
  control_ = static_cast<uint8_t>((value & ~kPttLine) | (control_ & kPttLine));
  // A command that timed out may have keyed the radio all the same.
  std::string unkeying;
  if (line_->Set(false, unkeying)) {
    state_ = LineState::kOff;
  } else {
    why += "; unkeying after it failed as well (" + unkeying + ")";
  }
  return false;
}

bool PttLinePort::Release(std::string& why) {
  // Set first so the destructor does not release again.
  released_ = true;
  bool dropped = true;
  if (state_ != LineState::kOff && !line_->Set(false, why)) {
    why = "dropping PTT before closing failed (" + why + ")";
    dropped = false;
  }
  line_->Close();
  return dropped;
}
