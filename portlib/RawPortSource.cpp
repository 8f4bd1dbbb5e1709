#include "portlib/RawPortSource.h"

#include "portlib/Diagnostics.h"
#include "portlib/ParallelRegisters.h"
#include "portlib/RawPortAccess.h"

namespace {

// Any bit pattern other than the floating bus's; written to the data register only, whose pins
// no PTT wiring uses, and put back at once.
constexpr uint8_t kProbeValue = 0x55;

// With no device at the address the bus floats high and a written value is not kept. A real
// port's control register never reads 0xFF in printer mode, and its data register keeps what
// is written; so a port that reads 0xFF in both and does not take the probe value is none.
bool AnswersAtBase(RawPortAccess& access, uint16_t base, std::string& why) {
  const auto data = base;
  const auto control = static_cast<uint16_t>(base + ParallelRegisters::kControlOffset);
  uint8_t dataValue = 0;
  uint8_t controlValue = 0;
  if (!access.Read(data, dataValue, why) || !access.Read(control, controlValue, why)) return false;
  if (dataValue != ParallelRegisters::kFloatingBus ||
      controlValue != ParallelRegisters::kFloatingBus) {
    return true;
  }
  uint8_t readBack = 0;
  if (!access.Write(data, kProbeValue, why) || !access.Read(data, readBack, why)) return false;
  std::string ignored;
  access.Write(data, dataValue, ignored);
  if (readBack == kProbeValue) return true;
  why = "no parallel port answers at " + HexAddress(base) +
        " (its registers read 0xFF and a value written to its data register does not read back)";
  return false;
}

}  // namespace

PortOpening RawPortSource::Open(uint16_t base, uint16_t span) {
  std::string whyNot;
  auto access = RawPortAccess::Acquire(instructions_, base, span, whyNot);
  if (!access) return PortOpening::Declined(whyNot);
  if (span == ParallelRegisters::kSpan && !AnswersAtBase(*access, base, whyNot)) {
    std::string ignored;
    access->Release(ignored);
    return PortOpening::Declined(whyNot);
  }
  return PortOpening::Opened(std::move(access));
}
