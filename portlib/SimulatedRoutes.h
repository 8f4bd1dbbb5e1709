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
  // reason: what chose simulation, for the messages ("TALMONA_PORTIO_TRACE is set"). bases:
  // the parallel ports whose registers start as an idle port's.
  SimulatedRoutes(const std::string& reason, const std::string& tracePath, Diagnostics& diagnostics,
                  std::vector<uint16_t> bases = ClassicBases());

  static std::vector<uint16_t> ClassicBases();

  std::vector<uint16_t> ParallelBases() override;
  std::unique_ptr<PortRoute> MakeRoute(uint16_t base, uint16_t span) override;

 private:
  std::vector<uint16_t> bases_;
  TraceFile trace_;
  SimulatedPortBank bank_{trace_, bases_};
  Diagnostics& diagnostics_;
  std::string why_;
};
