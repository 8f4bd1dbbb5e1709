#pragma once

#include <memory>
#include <string>
#include <vector>

#include "portlib/Diagnostics.h"
#include "portlib/RouteMaker.h"
#include "portlib/SimulatedPortBank.h"
#include "portlib/TraceFile.h"

// Every base simulated, in one bank of registers whose accesses go to one trace file. Each
// port says, at its first use, that it is simulated and keys nothing: a trace variable left
// set in a profile or a launcher must never pass for real keying.
class SimulatedRoutes : public RouteMaker {
 public:
  // variable: the setting that chose simulation, named in the messages.
  SimulatedRoutes(const std::string& variable, const std::string& tracePath,
                  Diagnostics& diagnostics);

  std::vector<uint16_t> ParallelBases() override;
  std::unique_ptr<PortRoute> MakeRoute(uint16_t base, uint16_t span) override;

 private:
  TraceFile trace_;
  SimulatedPortBank bank_{trace_};
  Diagnostics& diagnostics_;
  std::string why_;
};
