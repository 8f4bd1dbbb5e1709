#pragma once

#include <stdexcept>
#include <string>

// A sound file that cannot be played, or an audio device that cannot play it.
class SoundError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
