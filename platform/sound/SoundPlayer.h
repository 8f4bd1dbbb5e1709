#pragma once

#include <string>

// Plays a WAV file on the default audio device and returns only once the last sample has been
// played out: whoever keys a transmitter around the call drops the line right after it, so a
// tail still in a buffer would be cut off on the air.
class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;

  // True when the whole file was played; false when it was not (nothing or only part of it).
  virtual bool PlaySync(const std::string& path) = 0;

  // Why the last call returned false, for the operator; empty after a call that succeeded.
  virtual std::string LastFailure() const { return {}; }
};

// The player of the machine's default audio device.
SoundPlayer& DefaultSoundPlayer();
