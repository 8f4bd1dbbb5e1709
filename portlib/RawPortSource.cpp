#include "portlib/RawPortSource.h"

#include "portlib/RawPortAccess.h"

std::unique_ptr<PortBank> RawPortSource::Open(uint16_t base, uint16_t span, std::string& whyNot) {
  return RawPortAccess::Acquire(base, span, whyNot);
}
