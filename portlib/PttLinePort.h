#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "portlib/DevicePort.h"
#include "portlib/ParallelRegisters.h"
#include "portlib/PttLine.h"

// The three registers of a parallel port in front of a line that carries only the PTT bit.
// The data and status registers read as an idle port's; the control register reads the last
// byte written (an idle byte with PTT clear at first), and only a change of the PTT bit (value
// 4) reaches the line, or a write of the bit to a line whose state is unknown. A byte whose
// keying failed keeps the PTT bit as it was, so a route that could not key never reads as
// keyed; after a failed keying the line is unkeyed at once, in case the command reached the
// device all the same. A drop that failed reads as written: the route goes on dropping the
// line, and the next keying is sent, whatever the line did meanwhile.
// Where the device can say, the line's state is asked of it (ReadPtt), and what it says is
// taken as the line's state from then on.
class PttLinePort : public DevicePort {
 public:
  PttLinePort(uint16_t base, std::unique_ptr<PttLine> line) : base_(base), line_(std::move(line)) {}
  ~PttLinePort() override;
  PttLinePort(const PttLinePort&) = delete;
  PttLinePort& operator=(const PttLinePort&) = delete;

  std::string Way() const override { return line_->Way(); }
  std::string PttName() const override { return "PTT"; }
  bool ReadsReachDevice() const override { return false; }
  bool Read(uint16_t address, uint8_t& value, std::string& why) override;
  bool Write(uint16_t address, uint8_t value, std::string& why) override;
  PttLine::Reading ReadPtt(uint16_t control, std::string& why) override;
  // Unkeys the line unless it is known to be off, then closes it.
  bool Release(std::string& why) override;
  bool MayBeKeyed() const override { return state_ == LineState::kUnknown; }
  FatalDrop DropOnDeath() const override { return line_->DropOnDeath(); }

 private:
  enum class LineState { kOff, kKeyed, kUnknown };

  bool WriteControl(uint8_t value, std::string& why);

  uint16_t base_;
  std::unique_ptr<PttLine> line_;
  uint8_t control_ = ParallelRegisters::kIdleControl;
  // What the line was last seen to do; unknown after a failed command.
  LineState state_ = LineState::kOff;
  bool released_ = false;
};
