#pragma once

#include "portlib/RouteKind.h"

// "rigctld:HOST[:PORT]": PTT through a running rig-control daemon (RigctldPttLine).
extern const RouteKind kRigctldKind;
