#pragma once

#include <string>

// A sound input to record from: the name the system knows it by, and the description the
// operator chooses it by.
struct InputSource {
  std::string name;
  std::string description;

  bool operator==(const InputSource&) const = default;
};
