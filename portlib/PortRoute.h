#pragma once

#include <string>

#include "portlib/FatalDrop.h"
#include "portlib/PortBank.h"
#include "portlib/PttLineReport.h"

// What a route says of itself, for tools that show the operator how each port is reached.
struct RouteDescription {
  // Reads and writes reach something: a real port, or a simulated one.
  bool answers = false;
  // The route and why it was taken: "ppdev /dev/parport0", "absent: ...", "busy: ...".
  std::string text;
  // The port carries only the PTT bit, to a device that is not a parallel port.
  bool pttOnly = false;
};

// The way one port base is reached: a real parallel port through the system's devices, a
// simulated port, and whatever else can carry the PTT bit. Made when the base is first used
// and kept until the library goes; it opens its device, tries again when that fails, and says
// what happens through the library's diagnostics.
class PortRoute : public PortBank {
 public:
  // Opens the route as an access would, then says how it stands.
  virtual RouteDescription Describe() = 0;

  // The port's PTT line is known to be down: never keyed, or dropped and the drop went
  // through. A failed command leaves it unknown, which counts as possibly keyed.
  virtual bool PttKnownDown() const { return true; }
  // What the PTT line does now, asked of the device where it can say, within an access's time.
  virtual PttLineReport ReadPttLine() {
    return {PttKnownDown() ? PttLineReport::State::kDown : PttLineReport::State::kMayBeKeyed, {}};
  }
  // The line was dropped (or a keying taken back) and is not yet seen down: the route owes it a
  // drop, which RetryDrop tries once more.
  virtual bool DropPending() const { return false; }
  virtual void RetryDrop() {}
  // How a dying process drops the line as it stands now; none when it cannot.
  virtual FatalDrop DropOnDeath() const { return {}; }
};
