/*
 * A line that failed to open is kept for the next Open; an opened one moves into the port, so a
 * later Open makes a new line.
 */
#include "portlib/PttLineSource.h"

#include "portlib/ParallelRegisters.h"
#include "portlib/PttLinePort.h"

PortOpening PttLineSource::Open(uint16_t base, uint16_t span) {
  if (span != ParallelRegisters::kSpan) {
    return PortOpening::Declined("a PTT line takes the place of a parallel port's registers");
  }
  if (!line_) line_ = makeLine_();
  std::string why;
  if (!line_->Open(why)) return PortOpening::Declined(why);
  return PortOpening::Opened(std::make_unique<PttLinePort>(base, std::move(line_)));
}
