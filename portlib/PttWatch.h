#pragma once

#include <cstdint>

#include "portlib/PortRoute.h"

// Told of every write to a port's control register, where its PTT bit lives, by the router
// that makes it: so that something outside the routes can know which lines may be keyed.
class PttWatch {
 public:
  virtual ~PttWatch() = default;

  // A write that sets the PTT bit of the port at base is about to be made through route.
  virtual void Keying(uint16_t base, const PortRoute& route) = 0;
  // A write to the control register of the port at base was made; the route says how its line
  // stands now.
  virtual void Written(uint16_t base, const PortRoute& route) = 0;
};
