#pragma once

#include <atomic>

#include "platform/sound/SoundPlayer.h"

// The multimedia library's sndPlaySoundA, synchronous: it returns once the wave device has
// played the file out. SND_NODEFAULT: without it a missing or unreadable file plays the
// system's default sound instead and reports success, which on the air would be a keyed
// transmitter sending a chime. A stop calls sndPlaySoundA(NULL, 0) from the stopping thread,
// which ends the sound that the playing thread waits for.
class WinMmSoundPlayer : public SoundPlayer {
 public:
  bool PlaySync(const std::string& path, std::stop_token stop = {}) override;
  std::string LastFailure() const override { return lastFailure_; }

 private:
  void StopPlaying();

  std::string lastFailure_;
  std::atomic<bool> playing_{false};
  std::atomic<bool> stopped_{false};
};
