#pragma once

#include <stdexcept>

#include "core/PttLineState.h"

// A key-up whose write went through, or was not needed, and whose line the port says did not
// key: an absent device, a route that dropped the write, a register whose bit is stale.
class EPttLineNotKeyed : public std::runtime_error {
 public:
  explicit EPttLineNotKeyed(const PttLineState& state) : std::runtime_error(state.Said()) {}
};
