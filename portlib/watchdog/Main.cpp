// talmona-ptt-watchdog: started by the port library when it first keys a line, it outlives
// the program that loaded the library, and drops the lines that program left keyed when it
// dies (portlib/WatchdogLink.h says how the two talk). It never keys a line, and does nothing
// once the library said it was done.
#include <cstring>
#include <string>

#include "portlib/Diagnostics.h"
#include "portlib/PortLibrary.h"
#include "portlib/watchdog/DeadProgramLines.h"
#include "portlib/watchdog/UnkeyedAtOpen.h"
#include "portlib/watchdog/WatchdogOrders.h"
#include "portlib/watchdog/WatchdogSystem.h"

namespace {

constexpr int kUsage = 2;
constexpr int kLeftKeyed = 1;

}  // namespace

int main(int argc, char** argv) {
  WatchdogSystem::Prepare();
  std::string config;
  std::string trace;
  std::string parent;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--config") == 0) config = argv[i + 1];
    if (std::strcmp(argv[i], "--trace") == 0) trace = argv[i + 1];
    if (std::strcmp(argv[i], "--parent") == 0) parent = argv[i + 1];
  }
  if (config.empty()) {
    ReportToOperator(Severity::kError,
                     "talmona-ptt-watchdog is started by the port library, with --config "
                     "PORTIO.INI [--trace FILE]");
    return kUsage;
  }
  const WatchdogOrders orders = WatchdogSystem::OrdersUntilTheProgramEnds(parent);
  if (orders.Done() || orders.Keyed().empty()) return 0;
  // The ports as the program reached them: simulated into its trace file, or as portio.ini
  // routes them.
  WatchdogSystem::SimulatePortsInto(trace);
  PortLibrary library(ReportToOperator, RetryPolicy{DeadProgramLines::kPause}, config);
  library.WrapLinesWith([](std::unique_ptr<PttLine> line) -> std::unique_ptr<PttLine> {
    return std::make_unique<UnkeyedAtOpen>(std::move(line));
  });
  DeadProgramLines lines(library, ReportToOperator);
  return lines.Drop(orders.Keyed()) ? 0 : kLeftKeyed;
}
