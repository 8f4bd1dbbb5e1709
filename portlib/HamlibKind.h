#pragma once

#include <memory>

#include "portlib/PttLine.h"
#include "portlib/RouteKind.h"
#include "portlib/RouteSpec.h"

// "hamlib:MODEL:DEVICE[:BAUD][:rts=on|off][:dtr=on|off]": CAT PTT to the radio through the
// hamlib library, which is loaded only when a route of this kind is first used.
extern const RouteKind kHamlibKind;

// The route's line through this system's hamlib; a line that never opens, saying why, where
// the library has none.
std::unique_ptr<PttLine> SystemHamlibLine(const RouteSpec& route);
