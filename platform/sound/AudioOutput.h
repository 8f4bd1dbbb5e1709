#pragma once

#include <cstddef>

// An open playback stream on an audio device. Write and Drain block and raise SoundError when
// the device fails; destroying the stream stops it at once.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;

  // Hands count interleaved frames to the device, waiting for room as needed.
  virtual void Write(const void* frames, size_t count) = 0;
  // Returns once every frame written has been played out.
  virtual void Drain() = 0;

  // Callable from any thread, once the stream is open: ends the sound at once. A Write or Drain
  // in progress returns without waiting further, the frames not yet played are dropped, and
  // later calls of either return at once.
  virtual void Stop() = 0;
};
