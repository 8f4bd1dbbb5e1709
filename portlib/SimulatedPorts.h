#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "portlib/PortRoute.h"
#include "portlib/SimulatedPortBank.h"
#include "portlib/TraceFile.h"

// The simulated ports traced to one file: one bank of registers for every port simulated
// there, so that the file holds their accesses in the order they happened.
class SimulatedPorts {
 public:
  explicit SimulatedPorts(const std::string& tracePath);

  // "every access is traced to /tmp/ptt.trace", or why nothing is.
  const std::string& TraceState() const { return traceState_; }
  // The route of one port of the bank; a parallel port's registers start as an idle port's.
  std::unique_ptr<PortRoute> Route(uint16_t base, uint16_t span, std::string description);

 private:
  TraceFile trace_;
  SimulatedPortBank bank_{trace_, {}};
  std::string traceState_;
};
