#pragma once

#include <memory>

#include "portlib/PttLine.h"
#include "portlib/RouteKind.h"
#include "portlib/RouteSpec.h"

// "cm108:DEVICE[:PIN]": PTT on a GPIO pin of a CM108-family USB audio interface
// (Cm108PttLine).
extern const RouteKind kCm108Kind;

// The route's line over this system's HID devices; a line that never opens, saying why, where
// the system has none the library can reach.
std::unique_ptr<PttLine> SystemCm108Line(const RouteSpec& route);
