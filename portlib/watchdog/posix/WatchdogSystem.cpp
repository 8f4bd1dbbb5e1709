#include "portlib/watchdog/WatchdogSystem.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "portlib/PortLibrary.h"

void WatchdogSystem::Prepare() { ::signal(SIGPIPE, SIG_IGN); }

// The channel is a socket of the program's alone (no other process holds its end), so its
// end is the program's, however it died.
WatchdogOrders WatchdogSystem::OrdersUntilTheProgramEnds(const std::string&) {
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

void WatchdogSystem::SimulatePortsInto(const std::string& trace) {
  if (trace.empty()) {
    ::unsetenv(PortLibrary::kTraceVariable);
  } else {
    ::setenv(PortLibrary::kTraceVariable, trace.c_str(), 1);
  }
}
