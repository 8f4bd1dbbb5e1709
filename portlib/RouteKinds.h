#pragma once

#include <span>
#include <string>
#include <string_view>

#include "portlib/RouteKind.h"

// Every kind of route the library has, in the order messages and help list them.
std::span<const RouteKind* const> RouteKinds();

// The kind portio.ini names so, in any case; null when there is none.
const RouteKind* FindRouteKind(std::string_view name);

// "parallel, serial:DEVICE:LINE, ... or simulated:TRACEFILE": what a route may be.
std::string RouteSyntaxes();
