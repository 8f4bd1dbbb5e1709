#pragma once

#include "platform/sound/SoundPlayer.h"

// The multimedia library's sndPlaySoundA, synchronous: it returns once the wave device has
// played the file out. SND_NODEFAULT: without it a missing or unreadable file plays the
// system's default sound instead and reports success, which on the air would be a keyed
// transmitter sending a chime.
class WinMmSoundPlayer : public SoundPlayer {
 public:
  bool PlaySync(const std::string& path) override;
  std::string LastFailure() const override { return lastFailure_; }

 private:
  std::string lastFailure_;
};
