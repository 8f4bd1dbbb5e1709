#include "portlib/PortLibrary.h"

#include <cstdlib>

#include "portlib/PortRouter.h"
#include "portlib/PortSource.h"
#include "portlib/SimulatedPortBank.h"

PortBank& PortLibrary::Bank() {
  if (!bank_) {
    const char* tracePath = std::getenv(kTraceVariable);
    if (tracePath != nullptr && *tracePath != '\0') {
      OpenSimulation(tracePath);
    } else {
      bank_ = std::make_unique<PortRouter>(SystemPortSources(), report_);
    }
  }
  return *bank_;
}

void PortLibrary::OpenSimulation(const std::string& tracePath) {
  trace_ = std::make_unique<TraceFile>(tracePath);
  if (!trace_->IsOpen()) {
    report_(std::string("simulated ports, but the trace file ") + tracePath +
            " cannot be opened (" + trace_->OpenError() + "); going on without a trace");
  }
  bank_ = std::make_unique<SimulatedPortBank>(*trace_);
}
