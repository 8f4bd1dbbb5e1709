#pragma once

#include "portlib/RouteKind.h"

// "serial:DEVICE:LINE": PTT on a modem line of a serial device (SerialPttLine).
extern const RouteKind kSerialKind;
