#pragma once

#include <string>

#include "portlib/watchdog/WatchdogOrders.h"

// The system's side of the watchdog, one file per system: how it learns that the program has
// ended, and how it reaches the ports as the program did.
namespace WatchdogSystem {

// Before anything else: the watchdog goes on alone once the program has gone (no SIGPIPE from
// a terminal or pipe that went with it, no error box that waits for a click).
void Prepare();
// The orders on the channel, read until the program has ended or let the watchdog go.
// parent: how the program is known beyond the channel (on Windows its process handle, which
// the watchdog waits on); empty when the channel's end is all there is.
WatchdogOrders OrdersUntilTheProgramEnds(const std::string& parent);
// Every port simulated into trace when it is not empty, else routed as portio.ini says.
void SimulatePortsInto(const std::string& trace);

}  // namespace WatchdogSystem
