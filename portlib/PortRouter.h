#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "portlib/Diagnostics.h"
#include "portlib/PortBank.h"
#include "portlib/PortSource.h"

// Sends each address to the port it belongs to. The port for a base is found on the first
// access to any of its registers and kept until the router goes; a base that no source can
// reach becomes an absent port, reported once.
class PortRouter : public PortBank {
 public:
  PortRouter(std::vector<std::unique_ptr<PortSource>> sources, DiagnosticSink report);

  uint8_t ReadByte(uint16_t address) override;
  void WriteByte(uint16_t address, uint8_t value) override;

 private:
  struct Route {
    uint16_t base;
    uint16_t span;
    std::unique_ptr<PortBank> bank;
  };

  PortBank& BankFor(uint16_t address);
  Route OpenRoute(uint16_t base, uint16_t span);
  // The parallel port base the address is a register of; the address itself when none.
  void FindBase(uint16_t address, uint16_t& base, uint16_t& span) const;

  std::vector<std::unique_ptr<PortSource>> sources_;
  DiagnosticSink report_;
  std::vector<uint16_t> parallelBases_;
  std::vector<Route> routes_;
};
