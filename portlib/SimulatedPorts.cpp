#include "portlib/SimulatedPorts.h"

#include "portlib/ParallelRegisters.h"

namespace {

// One port of the shared bank. A parallel port's PTT bit is in its control register, and the
// trace is where a dying process drops it.
class SimulatedPortRoute : public PortRoute {
 public:
  SimulatedPortRoute(SimulatedPortBank& bank, std::string description, uint16_t base, uint16_t span)
      : bank_(bank),
        description_(std::move(description)),
        control_(static_cast<uint16_t>(base + ParallelRegisters::kControlOffset)),
        hasPtt_(span == ParallelRegisters::kSpan) {}

  uint8_t ReadByte(uint16_t address) override { return bank_.ReadByte(address); }
  void WriteByte(uint16_t address, uint8_t value) override { bank_.WriteByte(address, value); }
  RouteDescription Describe() override { return {true, description_}; }
  bool PttKnownDown() const override {
    return !hasPtt_ || (bank_.Peek(control_) & ParallelRegisters::kPttLine) == 0;
  }
  PttLineReport ReadPttLine() override {
    return {PttKnownDown() ? PttLineReport::State::kDown : PttLineReport::State::kKeyed, {}};
  }
  FatalDrop DropOnDeath() const override {
    if (!hasPtt_) return {};
    return bank_.Trace().RecordOnDeath(
        control_, static_cast<uint8_t>(bank_.Peek(control_) & ~ParallelRegisters::kPttLine));
  }

 private:
  SimulatedPortBank& bank_;
  std::string description_;
  uint16_t control_;
  bool hasPtt_;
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
  return std::make_unique<SimulatedPortRoute>(bank_, std::move(description), base, span);
}
