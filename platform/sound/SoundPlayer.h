#pragma once

#include <stop_token>
#include <string>

// Plays a WAV file on the default audio device and returns only once the last sample has been
// played out: whoever keys a transmitter around the call drops the line right after it, so a
// tail still in a buffer would be cut off on the air. A stop requested from another thread
// cuts the sound off at once instead: the samples not yet played are dropped and the call
// returns.
class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;

  // True when the file was played to its end, or until the stop; false when it could not be
  // played (nothing or only part of it). A stop is what the operator asked for, not a failure.
  virtual bool PlaySync(const std::string& path, std::stop_token stop = {}) = 0;

  // Why the last call returned false, for the operator; empty after a call that succeeded.
  virtual std::string LastFailure() const { return {}; }

  // The sound server's sink that feeds the radio. Once one is named, every sound is played on
  // it and nowhere else: the server may not move the stream to another sink, and a sink that is
  // gone fails the sound instead of sending it to the speakers. Empty: the default device. A
  // player without a sound server of that kind takes no such name and plays as before.
  virtual void SetRadioOutput(const std::string& sink) { (void)sink; }
  // Empty when the named sink is there now, or the player cannot tell; otherwise why it is not.
  virtual std::string WhyRadioOutputIsMissing(const std::string& sink) {
    (void)sink;
    return {};
  }
};

// The player of the machine's default audio device.
SoundPlayer& DefaultSoundPlayer();
