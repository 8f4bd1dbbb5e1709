#pragma once

#include <functional>
#include <memory>

#include "portlib/PortSource.h"
#include "portlib/PttLine.h"

// The one way of reaching a port that portio.ini routes to a PTT line. A line that could not be
// opened is kept and asked again at the next Open, so that an opening that goes on in the
// background (a slow radio) is not started anew each time.
class PttLineSource : public PortSource {
 public:
  using LineMaker = std::function<std::unique_ptr<PttLine>()>;

  explicit PttLineSource(LineMaker makeLine) : makeLine_(std::move(makeLine)) {}

  std::vector<uint16_t> PublishedBases() override { return {}; }
  PortOpening Open(uint16_t base, uint16_t span) override;

 private:
  LineMaker makeLine_;
  std::unique_ptr<PttLine> line_;
};
