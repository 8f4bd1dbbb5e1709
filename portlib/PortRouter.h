#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "portlib/PortBank.h"
#include "portlib/PortTimers.h"
#include "portlib/PttWatch.h"
#include "portlib/RouteMaker.h"

// Sends each address to the route of the port it belongs to. The route of a base is made at
// the first access to any of its registers and kept until the router goes. A route that owes
// its line a drop tries it again at every access but a keying, and the watches hear what came
// of it as they hear of a write.
class PortRouter : public PortBank {
 public:
  explicit PortRouter(std::unique_ptr<RouteMaker> maker);

  uint8_t ReadByte(uint16_t address) override;
  void WriteByte(uint16_t address, uint8_t value) override;
  // How the port the address belongs to is reached.
  RouteDescription Describe(uint16_t address);
  // What the PTT line of the port the address belongs to does now. A line held up for its tail
  // is down: the drop was taken, and the tail ends by itself. A line the library dropped by
  // itself (DropLine) says why until the next write to its control register.
  PttLineReport PttLineState(uint16_t address);
  // The library's own drop of the port's line, for the reason given ("dropped at its transmit
  // limit of 120 s"), with no tail after it.
  void DropLine(uint16_t base, std::string reason);
  // One more attempt at a drop the port's route owes; nothing when it owes none.
  void RetryDrop(uint16_t base);
  // Tells watch of every write to a control register from now on, after the watches before.
  void Watch(PttWatch* watch) { watches_.push_back(watch); }
  // A drop of a keyed line of a port with a tail is held that long: the line stays up while
  // the control register reads as written, and a keying meanwhile keeps it up. timers, which
  // outlive the router, end each hold (EndHold).
  void HoldDrops(std::map<uint16_t, std::chrono::milliseconds> tails, PortTimers* timers) {
    tails_ = std::move(tails);
    timers_ = timers;
  }
  // Makes the port's held drop now; nothing when none is held.
  void EndHold(uint16_t base);
  void EndAllHolds();

 private:
  struct Route {
    uint16_t base;
    uint16_t span;
    std::unique_ptr<PortRoute> route;
    // The control byte of a drop held back by the port's tail.
    std::optional<uint8_t> held;
    // Why the library dropped the line by itself, until the next write.
    std::string droppedBecause;
  };

  Route& RouteFor(uint16_t address);
  bool IsControl(const Route& route, uint16_t address) const;
  // Holds the write back when it drops a keyed line of a port with a tail.
  bool Holds(Route& route, uint8_t value);
  void Write(const Route& route, uint16_t address, uint8_t value);
  void WriteControl(Route& route, uint8_t value);
  // Makes the owed drop's next attempt before an access to the route.
  void Settle(const Route& route, uint16_t address, bool writing = false);
  // Runs change on the route's line, then tells the watches of it as of a write: a line that
  // is no longer known down as a keying.
  template <typename Change>
  void Watched(const Route& route, Change change);
  // The parallel port base the address is a register of; the address itself when none.
  void FindBase(uint16_t address, uint16_t& base, uint16_t& span) const;

  std::unique_ptr<RouteMaker> maker_;
  std::vector<uint16_t> parallelBases_;
  // Destroyed before the maker, whose devices the routes use.
  std::vector<Route> routes_;
  std::vector<PttWatch*> watches_;
  std::map<uint16_t, std::chrono::milliseconds> tails_;
  PortTimers* timers_ = nullptr;
};
