#include "portlib/watchdog/WatchdogSystem.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "portlib/PortLibrary.h"

void WatchdogSystem::Prepare() { ::signal(SIGPIPE, SIG_IGN); }

// The program's end of the socket is close-on-exec and the watchdog keeps no copy of it, so
// the channel ends with the program, however it died.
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
