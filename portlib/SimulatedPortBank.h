#pragma once

#include <cstdint>
#include <vector>

#include "portlib/ParallelRegisters.h"
#include "portlib/PortBank.h"
#include "portlib/TraceFile.h"

// Every I/O address as memory that starts idle and reads back what was last written, each
// access recorded in a trace. Stands in for the hardware when there is none to key.
class SimulatedPortBank : public PortBank {
 public:
  // bases: the parallel ports whose registers start as an idle port's.
  SimulatedPortBank(TraceFile& trace,
                    const std::vector<uint16_t>& bases = {ParallelRegisters::kClassicBases.begin(),
                                                          ParallelRegisters::kClassicBases.end()});

  // The parallel port's registers read as an idle port's from now on.
  void StartIdle(uint16_t base);

  uint8_t ReadByte(uint16_t address) override;
  void WriteByte(uint16_t address, uint8_t value) override;
  // What the address holds, without a trace line.
  uint8_t Peek(uint16_t address) const { return registers_[address]; }
  const TraceFile& Trace() const { return trace_; }

  // What an address of one of the bases reads before anything was written to it.
  static uint8_t IdleValue(const std::vector<uint16_t>& bases, uint16_t address);

 private:
  TraceFile& trace_;
  std::vector<uint8_t> registers_;
};
