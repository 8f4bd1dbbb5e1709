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
  bool PttKnownDown() const override { return pttDown_; }
  FatalDrop DropOnDeath() const override { return port_ ? port_->DropOnDeath() : FatalDrop{}; }

  // Attempts at a write that drops the line, and the pause between them: a device that failed
  // once (an interrupted transfer, a busy bus) often takes the next. No attempt starts once
  // kDropRetryWindow has passed since the first, so that a device that fails by timing out
  // (a daemon that does not answer) holds the caller for about a second at most.
  static constexpr int kDropAttempts = 3;
  static constexpr std::chrono::milliseconds kDropRetryPause{10};
  static constexpr std::chrono::milliseconds kDropRetryWindow{500};

 private:
  DevicePort* Reachable();
  void Open();
  void ReachedThrough();
  void Unreachable(const std::string& state, const std::string& why);
  uint8_t UnreachedRead(uint16_t address) const;
  void DropLineOfNewPort();
  void DropLineBeforeRelease();
  bool DropLine(uint16_t address, uint8_t value);
  bool Write(uint16_t address, uint8_t value);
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
  bool pttDown_ = true;
};
