/*
 * Sends each address to a route made on first use and kept, and adds three things on top: an owed
 * drop is retried before most accesses, a drop of a keyed line may be held back for the port's
 * tail, and the watches hear of every control write and of any line leaving the known-down state.
 * A held byte answers reads of the control register until EndHold writes it out.
 */
#include "portlib/PortRouter.h"

#include <algorithm>

#include "portlib/ParallelRegisters.h"

PortRouter::PortRouter(std::unique_ptr<RouteMaker> maker)
    : maker_(std::move(maker)), parallelBases_(maker_->ParallelBases()) {}

uint8_t PortRouter::ReadByte(uint16_t address) {
  const Route& route = RouteFor(address);
  Settle(route, address);
  // While a drop is held, the control register reads as the byte written, with PTT clear, though
  // the line is still keyed.
  if (route.held && IsControl(route, address)) return *route.held;
  return route.route->ReadByte(address);
}

void PortRouter::WriteByte(uint16_t address, uint8_t value) {
  Route& route = RouteFor(address);
  Settle(route, address, true);
  if (!IsControl(route, address)) {
    Write(route, address, value);
    return;
  }
  // Any control write, keying or not, ends the reason DropLine left.
  route.droppedBecause.clear();
  WriteControl(route, value);
}

void PortRouter::WriteControl(Route& route, uint8_t value) {
  // A held drop is not sent now; EndHold sends the held byte later.
  if (Holds(route, value)) return;
  Write(route, static_cast<uint16_t>(route.base + ParallelRegisters::kControlOffset), value);
}

PttLineReport PortRouter::PttLineState(uint16_t address) {
  const Route& route = RouteFor(address);
  Settle(route, address);
  PttLineReport report;
  Watched(route, [&] { report = route.route->ReadPttLine(); });
  // A keyed line under a hold reports as down with no reason, since the drop was taken.
  if (route.held && report.state == PttLineReport::State::kKeyed) return {};
  if (report.state == PttLineReport::State::kDown && report.why.empty()) {
    report.why = route.droppedBecause;
  }
  return report;
}

void PortRouter::DropLine(uint16_t base, std::string reason) {
  for (Route& route : routes_) {
    if (route.base != base || route.span != ParallelRegisters::kSpan) continue;
    const auto control = static_cast<uint16_t>(base + ParallelRegisters::kControlOffset);
    // Only the PTT bit is cleared: the rest comes from the held byte, which is what the program
    // last wrote, or else from a read of the route.
    const uint8_t value = route.held ? *route.held : route.route->ReadByte(control);
    WriteControl(route, static_cast<uint8_t>(value & ~ParallelRegisters::kPttLine));
    // Ending the hold at once sends any drop Holds just held back, so this drop has no tail.
    EndHold(base);
    route.droppedBecause = std::move(reason);
  }
}

void PortRouter::RetryDrop(uint16_t base) {
  for (const Route& route : routes_) {
    if (route.base == base && route.route->DropPending()) {
      Watched(route, [&] { route.route->RetryDrop(); });
    }
  }
}

void PortRouter::Settle(const Route& route, uint16_t address, bool writing) {
  // A write to the control register is itself the next attempt, or a keying.
  if (!route.route->DropPending() || (writing && IsControl(route, address))) return;
  Watched(route, [&] { route.route->RetryDrop(); });
}

template <typename Change>
void PortRouter::Watched(const Route& route, Change change) {
  // Example: known down before and not after counts as a keying, so Keying then Written; down both
  // times tells nothing; not down before tells Written only.
  const bool wasDown = route.route->PttKnownDown();
  change();
  const bool isDown = route.route->PttKnownDown();
  // A line still not down may have been opened afresh: its drop on death is taken again.
  if (route.span != ParallelRegisters::kSpan || (wasDown && isDown)) return;
  if (wasDown) {
    for (PttWatch* watch : watches_) watch->Keying(route.base, *route.route);
  }
  for (PttWatch* watch : watches_) watch->Written(route.base, *route.route);
}

void PortRouter::EndHold(uint16_t base) {
  for (Route& route : routes_) {
    if (route.base != base || !route.held) continue;
    const uint8_t value = *route.held;
    route.held.reset();
    Write(route, static_cast<uint16_t>(base + ParallelRegisters::kControlOffset), value);
  }
}

void PortRouter::EndAllHolds() {
  for (const Route& route : routes_) EndHold(route.base);
}

bool PortRouter::IsControl(const Route& route, uint16_t address) const {
  return route.span == ParallelRegisters::kSpan &&
         address - route.base == ParallelRegisters::kControlOffset;
}

bool PortRouter::Holds(Route& route, uint8_t value) {
  const auto tail = tails_.find(route.base);
  // With no tail for the base or no timers, every drop goes out at once.
  if (tail == tails_.end() || timers_ == nullptr) return false;
  if ((value & ParallelRegisters::kPttLine) != 0) {
    // A keying cancels any hold and its timer, and its own write follows straight after.
    route.held.reset();
    timers_->Stop(route.base);
    return false;
  }
  // A line already down, or one that still owes a drop (its last drop failed), is not held: the
  // drop goes out now, and what the line does is then read, not taken from the hold.
  if (!route.held && (route.route->PttKnownDown() || route.route->DropPending())) return false;
  // A second drop within the tail changes what is held, not when it ends.
  route.held = value;
  timers_->StartUnlessRunning(route.base, tail->second);
  return true;
}

void PortRouter::Write(const Route& route, uint16_t address, uint8_t value) {
  // Only control writes of a parallel port are reported, and only when a watch is registered.
  const bool control = !watches_.empty() && IsControl(route, address);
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
    // Example: a route at base 0x378 with span 3 takes 0x37A, since 0x37A - 0x378 = 2 < 3; the
    // first match wins.
    return address >= r.base && address - r.base < r.span;
  });
  if (known != routes_.end()) return *known;
  uint16_t base = address;
  uint16_t span = 1;
  FindBase(address, base, span);
  routes_.push_back(Route{base, span, maker_->MakeRoute(base, span), std::nullopt, {}});
  return routes_.back();
}

void PortRouter::FindBase(uint16_t address, uint16_t& base, uint16_t& span) const {
  for (const uint16_t candidate : parallelBases_) {
    // The first candidate in the maker's order that covers the address wins.
    if (address >= candidate && address - candidate < ParallelRegisters::kSpan) {
      base = candidate;
      span = ParallelRegisters::kSpan;
      return;
    }
  }
}
