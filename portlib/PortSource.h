#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "portlib/DevicePort.h"

// What came of asking a source for a port.
struct PortOpening {
  enum class Outcome {
    kOpened,
    kBusy,      // the port is there, but another driver or program holds it
    kDeclined,  // this source cannot reach it
  };

  Outcome outcome = Outcome::kDeclined;
  std::unique_ptr<DevicePort> port;  // when opened
  std::string why;                   // when busy or declined

  static PortOpening Opened(std::unique_ptr<DevicePort> port) {
    return {Outcome::kOpened, std::move(port), {}};
  }
  static PortOpening Busy(std::string why) { return {Outcome::kBusy, nullptr, std::move(why)}; }
  static PortOpening Declined(std::string why) {
    return {Outcome::kDeclined, nullptr, std::move(why)};
  }
};

// One way of reaching real ports (a kernel driver, direct I/O). A route asks each way in turn
// for its base and keeps the first port it gets. Open must return within about a second.
class PortSource {
 public:
  virtual ~PortSource() = default;

  // Bases of the parallel ports this way knows the machine to have.
  virtual std::vector<uint16_t> PublishedBases() = 0;

  // The registers base .. base + span - 1.
  virtual PortOpening Open(uint16_t base, uint16_t span) = 0;
};

// The ways this system has, best first.
std::vector<std::unique_ptr<PortSource>> SystemPortSources();
