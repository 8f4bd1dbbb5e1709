#include "portlib/RawPortSource.h"

#include "portlib/RawPortAccess.h"

PortOpening RawPortSource::Open(uint16_t base, uint16_t span) {
  std::string whyNot;
  auto access = RawPortAccess::Acquire(instructions_, base, span, whyNot);
  if (!access) return PortOpening::Declined(whyNot);
  return PortOpening::Opened(std::move(access));
}
