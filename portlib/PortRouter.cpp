#include "portlib/PortRouter.h"

#include <algorithm>

#include "portlib/AbsentPort.h"
#include "portlib/ParallelRegisters.h"

PortRouter::PortRouter(std::vector<std::unique_ptr<PortSource>> sources, DiagnosticSink report)
    : sources_(std::move(sources)), report_(std::move(report)) {
  // Published bases first: a card at a classic base appears in both lists.
  for (const auto& source : sources_) {
    for (const uint16_t base : source->PublishedBases()) parallelBases_.push_back(base);
  }
  for (const uint16_t base : ParallelRegisters::kClassicBases) parallelBases_.push_back(base);
}

uint8_t PortRouter::ReadByte(uint16_t address) { return BankFor(address).ReadByte(address); }

void PortRouter::WriteByte(uint16_t address, uint8_t value) {
  BankFor(address).WriteByte(address, value);
}

PortBank& PortRouter::BankFor(uint16_t address) {
  const auto known = std::find_if(routes_.begin(), routes_.end(), [address](const Route& r) {
    return address >= r.base && address - r.base < r.span;
  });
  if (known != routes_.end()) return *known->bank;
  uint16_t base = address;
  uint16_t span = 1;
  FindBase(address, base, span);
  routes_.push_back(OpenRoute(base, span));
  return *routes_.back().bank;
}

void PortRouter::FindBase(uint16_t address, uint16_t& base, uint16_t& span) const {
  for (const uint16_t candidate : parallelBases_) {
    if (address >= candidate && address - candidate < ParallelRegisters::kSpan) {
      base = candidate;
      span = ParallelRegisters::kSpan;
      return;
    }
  }
}

PortRouter::Route PortRouter::OpenRoute(uint16_t base, uint16_t span) {
  std::string reasons;
  for (const auto& source : sources_) {
    std::string whyNot;
    if (auto bank = source->Open(base, span, whyNot)) return Route{base, span, std::move(bank)};
    if (!whyNot.empty()) reasons += (reasons.empty() ? "" : "; ") + whyNot;
  }
  if (reasons.empty()) reasons = "no way of reaching I/O ports on this system";
  report_("no port at " + HexAddress(base) + " (reads give 0xFF, writes are dropped): " + reasons);
  return Route{base, span, std::make_unique<AbsentPort>()};
}
