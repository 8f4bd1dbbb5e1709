#include "portlib/PortRouter.h"

#include <algorithm>

#include "portlib/ParallelRegisters.h"

PortRouter::PortRouter(std::unique_ptr<RouteMaker> maker)
    : maker_(std::move(maker)), parallelBases_(maker_->ParallelBases()) {}

uint8_t PortRouter::ReadByte(uint16_t address) {
  return RouteFor(address).route->ReadByte(address);
}

void PortRouter::WriteByte(uint16_t address, uint8_t value) {
  const Route& route = RouteFor(address);
  const bool control = !watches_.empty() && route.span == ParallelRegisters::kSpan &&
                       address - route.base == ParallelRegisters::kControlOffset;
  if (control && (value & ParallelRegisters::kPttLine) != 0) {
    for (PttWatch* watch : watches_) watch->Keying(route.base, *route.route);
  }
  route.route->WriteByte(address, value);
  if (control) {
    for (PttWatch* watch : watches_) watch->Written(route.base, *route.route);
  }
}

RouteDescription PortRouter::Describe(uint16_t address) {
  return RouteFor(address).route->Describe();
}

PortRouter::Route& PortRouter::RouteFor(uint16_t address) {
  const auto known = std::find_if(routes_.begin(), routes_.end(), [address](const Route& r) {
    return address >= r.base && address - r.base < r.span;
  });
  if (known != routes_.end()) return *known;
  uint16_t base = address;
  uint16_t span = 1;
  FindBase(address, base, span);
  routes_.push_back(Route{base, span, maker_->MakeRoute(base, span)});
  return routes_.back();
}

void PortRouter::FindBase(uint16_t address, uint16_t& base, uint16_t& span) const {
  for (const uint16_t candidate : parallelBases_) {
    if (address >= candidate && address - candidate < ParallelRegisters::kSpan) {
      base = candidate;
      span = ParallelRegisters::kSpan;
      return;
    }
  }
}
