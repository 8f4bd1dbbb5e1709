#pragma once

#include <stdexcept>

// Raised by the port operations of an inactive port component. The keying sequence relies on it
// to report that the PTT line could not be keyed.
class EPortIOError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
