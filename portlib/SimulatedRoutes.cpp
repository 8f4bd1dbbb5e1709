/*
 * Hands out routes that all share one SimulatedPortBank, which writes to one trace file, so the
 * file holds every port's accesses in the order they were made. Each MakeRoute first posts a
 * warning through diagnostics, then returns a route that passes reads and writes straight to the
 * bank.
 */
#include "portlib/SimulatedRoutes.h"

#include "portlib/ParallelRegisters.h"

namespace {

// One base of the shared simulated bank.
class SimulatedPortRoute : public PortRoute {
 public:
  SimulatedPortRoute(SimulatedPortBank& bank, std::string description)
      : bank_(bank), description_(std::move(description)) {}

  uint8_t ReadByte(uint16_t address) override { return bank_.ReadByte(address); }
  void WriteByte(uint16_t address, uint8_t value) override { bank_.WriteByte(address, value); }
  RouteDescription Describe() override { return {true, description_}; }

 private:
  SimulatedPortBank& bank_;
  std::string description_;
};

}  // namespace

SimulatedRoutes::SimulatedRoutes(const std::string& reason, const std::string& tracePath,
                                 Diagnostics& diagnostics, std::vector<uint16_t> bases)
    : bases_(std::move(bases)), trace_(tracePath), diagnostics_(diagnostics) {
  // Built once, the same text serves every MakeRoute warning and route description.
  why_ = reason + ", so no transmitter is keyed; ";
  why_ += trace_.IsOpen() ? "every access is traced to " + tracePath
                          : "the trace file " + tracePath + " cannot be opened (" +
                                trace_.OpenError() + "), so nothing is traced";
}

std::vector<uint16_t> SimulatedRoutes::ClassicBases() {
  return {ParallelRegisters::kClassicBases.begin(), ParallelRegisters::kClassicBases.end()};
}

std::vector<uint16_t> SimulatedRoutes::ParallelBases() { return bases_; }

std::unique_ptr<PortRoute> SimulatedRoutes::MakeRoute(uint16_t base, uint16_t) {
  diagnostics_.Say(base, Diagnostics::Topic::kRoute, why_, Severity::kWarning,
                   PortLabel(base) + " is simulated, not a real port: " + why_);
  // The span is ignored: every port's addresses live in the one bank.
  return std::make_unique<SimulatedPortRoute>(bank_, "simulated: " + why_);
}
