#include "platform/sound/win32/WinMmSoundPlayer.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <mmsystem.h>

bool WinMmSoundPlayer::PlaySync(const std::string& path) {
  // An empty name asks sndPlaySound to stop the current sound, which it reports as success.
  if (path.empty()) {
    lastFailure_ = "no sound file given";
    return false;
  }
  if (!::sndPlaySoundA(path.c_str(), SND_SYNC | SND_NODEFAULT)) {
    lastFailure_ = "\"" + path + "\" could not be played";
    return false;
  }
  lastFailure_.clear();
  return true;
}

SoundPlayer& DefaultSoundPlayer() {
  static WinMmSoundPlayer player;
  return player;
}
