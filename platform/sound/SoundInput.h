#pragma once

#include <cstddef>
#include <cstdint>

// An open capture stream of 16-bit mono frames at the input's own rate. Read blocks until some
// frames have come and raises SoundError when the input fails or stops delivering sound.
class SoundInput {
 public:
  virtual ~SoundInput() = default;

  // Frames per second.
  virtual int Rate() const = 0;
  // Reads up to count frames, at least one unless stopped; 0 once stopped.
  virtual size_t Read(int16_t* frames, size_t count) = 0;

  // Callable from any thread, once the stream is open: a Read in progress returns at once, and
  // later ones return 0.
  virtual void Stop() = 0;
};
