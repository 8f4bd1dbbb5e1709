#pragma once

#include <memory>

#include "portlib/PttLine.h"
#include "portlib/RouteSpec.h"

// The PTT line of a route that portio.ini names (serial, cm108, rigctld, hamlib), through this
// system's own devices; a kind that this build cannot reach gives a line that never opens and
// says so.
std::unique_ptr<PttLine> SystemPttLine(const RouteSpec& route);
