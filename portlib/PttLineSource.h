#pragma once

#include <functional>
#include <memory>

#include "portlib/PortSource.h"
#include "portlib/PttLine.h"

// The one way of reaching a port that portio.ini routes to a PTT line: each Open makes the line
// afresh and opens its device, so a route that could not be opened tries again from scratch.
class PttLineSource : public PortSource {
 public:
  using LineMaker = std::function<std::unique_ptr<PttLine>()>;

  explicit PttLineSource(LineMaker makeLine) : makeLine_(std::move(makeLine)) {}

  std::vector<uint16_t> PublishedBases() override { return {}; }
  PortOpening Open(uint16_t base, uint16_t span) override;

 private:
  LineMaker makeLine_;
};
