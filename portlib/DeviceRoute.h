#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "portlib/Diagnostics.h"
#include "portlib/PortRoute.h"
#include "portlib/PortSource.h"
#include "portlib/RetryPolicy.h"

// A port reached through the system's devices. The sources are asked in turn, best first, and
// the first that opens the port keeps it until the route goes. A port that no source reaches
// is absent: it reads 0xFF, writes vanish, and it is tried again at the first access after the
// back-off. A port that another driver or program holds is busy and reads the same way; it is
// never reached behind its holder's back by a lesser source.
//
// The PTT line (pin 16, value 4 of the control register) is looked after on the way: dropped
// when the port is first reached, since the kernel leaves it high; a write that drops it is
// tried again when it fails, and if it still fails the line is said to be possibly keyed; and
// it is dropped before the port is given up.
// A line that may be keyed though it was dropped (a drop that failed, a keying that failed and
// may have reached the device, a line read back keyed after its drop) is owed a drop: RetryDrop
// reads the line and drops it again, quietly, until a read shows it down (or, for a device that
// cannot be asked, a drop goes through), and then says it is down. The line's state as the
// device says it is ReadPttLine's, with the reason when it is not what the last write asked.
class DeviceRoute : public PortRoute {
 public:
  // What the registers read while no source reaches the port.
  enum class Unreached {
    kFloatingBus,  // 0xFF, as a PC bus with nothing on it: a parallel port that is not there
    kIdlePort,     // an idle parallel port's bytes, PTT clear: a route to a device that carries
                   // only the PTT bit, so that the program keeps asking it to key
  };

  DeviceRoute(uint16_t base, uint16_t span, std::vector<PortSource*> sources,
              Diagnostics& diagnostics, RetryPolicy retry,
              Unreached unreached = Unreached::kFloatingBus);
  ~DeviceRoute() override;
  DeviceRoute(const DeviceRoute&) = delete;
  DeviceRoute& operator=(const DeviceRoute&) = delete;

  uint8_t ReadByte(uint16_t address) override;
  void WriteByte(uint16_t address, uint8_t value) override;
  RouteDescription Describe() override;
  bool PttKnownDown() const override { return line_ == Line::kDown; }
  PttLineReport ReadPttLine() override;
  bool DropPending() const override { return !wantKeyed_ && line_ != Line::kDown; }
  // Does nothing within kDropRetrySpacing (or the policy's dropAgain, when shorter) of the last
  // attempt, so that the reads and the write of one keying make one attempt between them.
  void RetryDrop() override;
  FatalDrop DropOnDeath() const override { return port_ ? port_->DropOnDeath() : FatalDrop{}; }

  // Attempts at a write that drops the line, and the pause between them: a device that failed
  // once (an interrupted transfer, a busy bus) often takes the next. No attempt starts once
  // kDropRetryWindow has passed since the first, so that a device that fails by timing out
  // (a daemon that does not answer) holds the caller for about a second at most.
  static constexpr int kDropAttempts = 3;
  static constexpr std::chrono::milliseconds kDropRetryPause{10};
  static constexpr std::chrono::milliseconds kDropRetryWindow{500};
  static constexpr std::chrono::milliseconds kDropRetrySpacing{200};

 private:
  DevicePort* Reachable();
  void Open();
  void ReachedThrough();
  void Unreachable(const std::string& state, const std::string& why);
  uint8_t UnreachedRead(uint16_t address) const;
  void DropLineOfNewPort();
  void DropLineBeforeRelease();
  bool DropLine(uint16_t address, uint8_t value);
  void Key(uint8_t value);
  void Write(uint16_t address, uint8_t value);
  PttLineReport SeenDown(const std::string& why);
  PttLineReport SeenKeyed();
  PttLineReport Unanswered(const std::string& why);
  PttLineReport AsHeld() const;
  PttLineReport Report(PttLineReport::State state) const { return {state, failure_}; }
  void SeenDownAgain(const std::string& how);
  bool HoldsPttLine() const;
  bool DropsPttLine(uint16_t address, uint8_t value) const;
  uint16_t ControlRegister() const;
  std::string RegisterName(uint16_t address) const;
  void Failed(const std::string& what, const std::string& why, const std::string& consequence);
  void Answered();

  uint16_t base_;
  uint16_t span_;
  std::vector<PortSource*> sources_;
  Diagnostics& diagnostics_;
  RetryPolicy retry_;
  Unreached unreached_;
  std::unique_ptr<DevicePort> port_;
  bool tried_ = false;
  RetryPolicy::Clock::time_point nextTry_{};
  std::string description_;
  // What the PTT line does as far as the route knows: unknown from the moment a keying is sent
  // until it went through, and after a failed drop.
  enum class Line { kDown, kKeyed, kUnknown };
  Line line_ = Line::kDown;
  // What the last write to the control register asked for, a failed keying being taken back.
  bool wantKeyed_ = false;
  // Why the line is not as that write asked, in the device's words.
  std::string failure_;
  RetryPolicy::Clock::time_point lastDrop_{};
};
