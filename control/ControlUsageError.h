#pragma once

#include <stdexcept>

// A request line that says nothing the keyer can do; its text is the sentence of the answer.
class ControlUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
