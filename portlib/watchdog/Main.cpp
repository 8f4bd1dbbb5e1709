// talmona-ptt-watchdog: started by the port library when it first keys a line, it outlives
// the program that loaded the library, and drops the lines that program left keyed when it
// dies (portlib/WatchdogLink.h says how the two talk). It never keys a line, and does nothing
// once the library said it was done.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "portlib/Diagnostics.h"
#include "portlib/PortLibrary.h"
#include "portlib/watchdog/DeadProgramLines.h"
#include "portlib/watchdog/UnkeyedAtOpen.h"
#include "portlib/watchdog/WatchdogOrders.h"

namespace {

constexpr int kUsage = 2;
constexpr int kLeftKeyed = 1;

WatchdogOrders ReadOrdersToTheEnd() {
  WatchdogOrders orders;
  char buffer[256];
  for (;;) {
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (count > 0) {
      orders.Take(buffer, static_cast<size_t>(count));
    } else if (count == 0 || errno != EINTR) {
      return orders;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Its messages may go to a terminal or pipe that has gone with the program.
  ::signal(SIGPIPE, SIG_IGN);
  std::string config;
  std::string trace;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--config") == 0) config = argv[i + 1];
    if (std::strcmp(argv[i], "--trace") == 0) trace = argv[i + 1];
  }
  if (config.empty()) {
    ReportToOperator(Severity::kError,
                     "talmona-ptt-watchdog is started by the port library, with --config "
                     "PORTIO.INI [--trace FILE]");
    return kUsage;
  }
  const WatchdogOrders orders = ReadOrdersToTheEnd();
  if (orders.Done() || orders.Keyed().empty()) return 0;
  // The ports as the program reached them: simulated into its trace file, or as portio.ini
  // routes them.
  if (trace.empty()) {
    ::unsetenv(PortLibrary::kTraceVariable);
  } else {
    ::setenv(PortLibrary::kTraceVariable, trace.c_str(), 1);
  }
  PortLibrary library(ReportToOperator, RetryPolicy{DeadProgramLines::kPause}, config);
  library.WrapLinesWith([](std::unique_ptr<PttLine> line) -> std::unique_ptr<PttLine> {
    return std::make_unique<UnkeyedAtOpen>(std::move(line));
  });
  DeadProgramLines lines(library, ReportToOperator);
  return lines.Drop(orders.Keyed()) ? 0 : kLeftKeyed;
}
