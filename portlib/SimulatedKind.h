#pragma once

#include "portlib/RouteKind.h"

// "simulated:TRACEFILE": the simulated port, every access traced to the file; it keys nothing.
extern const RouteKind kSimulatedKind;
