#pragma once

#include <stdexcept>
#include <string>

#include "core/PttLineState.h"

// A release after which the port says the line is still keyed, or cannot tell. The text is
// the operator's box; why it is so goes to the operator's log.
class EPttLineMayBeKeyed : public std::runtime_error {
 public:
  static constexpr const char* kMessage = "The PTT line may be left keyed after the message.";

  explicit EPttLineMayBeKeyed(const PttLineState& state)
      : std::runtime_error(kMessage), why_(state.Said()) {}
  const std::string& Why() const { return why_; }

 private:
  std::string why_;
};
