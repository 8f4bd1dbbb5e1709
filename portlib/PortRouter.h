#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "portlib/PortBank.h"
#include "portlib/PttWatch.h"
#include "portlib/RouteMaker.h"

// Sends each address to the route of the port it belongs to. The route of a base is made at
// the first access to any of its registers and kept until the router goes.
class PortRouter : public PortBank {
 public:
  explicit PortRouter(std::unique_ptr<RouteMaker> maker);

  uint8_t ReadByte(uint16_t address) override;
  void WriteByte(uint16_t address, uint8_t value) override;
  // How the port the address belongs to is reached.
  RouteDescription Describe(uint16_t address);
  // Tells watch of every write to a control register from now on, after the watches before.
  void Watch(PttWatch* watch) { watches_.push_back(watch); }

 private:
  struct Route {
    uint16_t base;
    uint16_t span;
    std::unique_ptr<PortRoute> route;
  };

  Route& RouteFor(uint16_t address);
  // The parallel port base the address is a register of; the address itself when none.
  void FindBase(uint16_t address, uint16_t& base, uint16_t& span) const;

  std::unique_ptr<RouteMaker> maker_;
  std::vector<uint16_t> parallelBases_;
  // Destroyed before the maker, whose devices the routes use.
  std::vector<Route> routes_;
  std::vector<PttWatch*> watches_;
};
