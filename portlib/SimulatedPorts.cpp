#include "portlib/SimulatedPorts.h"

#include "portlib/ParallelRegisters.h"

namespace {

// One port of the shared bank.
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

SimulatedPorts::SimulatedPorts(const std::string& tracePath) : trace_(tracePath) {
  traceState_ = trace_.IsOpen() ? "every access is traced to " + tracePath
                                : "the trace file " + tracePath + " cannot be opened (" +
                                      trace_.OpenError() + "), so nothing is traced";
}

std::unique_ptr<PortRoute> SimulatedPorts::Route(uint16_t base, uint16_t span,
                                                 std::string description) {
  // Made at the port's first access: nothing has been written to its registers yet.
  if (span == ParallelRegisters::kSpan) bank_.StartIdle(base);
  return std::make_unique<SimulatedPortRoute>(bank_, std::move(description));
}
