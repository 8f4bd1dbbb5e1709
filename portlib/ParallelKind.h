#pragma once

#include "portlib/RouteKind.h"

// "parallel": the real parallel port at the base, what every port that portio.ini does not
// name gets.
extern const RouteKind kParallelKind;
