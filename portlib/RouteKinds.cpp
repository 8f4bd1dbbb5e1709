/*
 * Holds the list of route kinds and searches it: by name in any case, and to join every kind's
 * syntax into one phrase for messages.
 */
#include "portlib/RouteKinds.h"

#include <string>

#include "portlib/Cm108Kind.h"
#include "portlib/ConfigText.h"
#include "portlib/HamlibKind.h"
#include "portlib/ParallelKind.h"
#include "portlib/RigctldKind.h"
#include "portlib/SerialKind.h"
#include "portlib/SimulatedKind.h"

namespace {

constexpr const RouteKind* kKinds[] = {
    &kParallelKind, &kSerialKind, &kCm108Kind, &kRigctldKind, &kHamlibKind, &kSimulatedKind,
};

}  // namespace

std::span<const RouteKind* const> RouteKinds() { return kKinds; }

const RouteKind* FindRouteKind(std::string_view name) {
  for (const RouteKind* kind : kKinds) {
    if (ConfigText::Upper(name) == ConfigText::Upper(kind->name)) return kind;
  }
  return nullptr;
}

std::string RouteSyntaxes() {
  std::string list;
  for (size_t i = 0; i < std::size(kKinds); ++i) {
    // Six kinds give "a, b, c, d, e or f": " or " goes before the last one and ", " before each
    // other one but the first.
    if (i > 0) list += i + 1 == std::size(kKinds) ? " or " : ", ";
    list += kKinds[i]->syntax;
  }
  return list;
}
