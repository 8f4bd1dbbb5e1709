#include "platform/sound/win32/WinMmSoundPlayer.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <mmsystem.h>

bool WinMmSoundPlayer::PlaySync(const std::string& path, std::stop_token stop) {
  // An empty name asks sndPlaySound to stop the current sound, which it reports as success.
  if (path.empty()) {
    lastFailure_ = "cannot play: no sound file is set for the message";
    return false;
  }
  stopped_ = false;
  bool played = true;
  {
    // A stop requested already runs here, before anything plays.
    std::stop_callback cutOff(stop, [this] { StopPlaying(); });
    playing_ = true;
    // Read after playing_ is set: a stop that this read misses sees playing_ and waits for
    // the sound to end.
    if (!stopped_) played = ::sndPlaySoundA(path.c_str(), SND_SYNC | SND_NODEFAULT) != FALSE;
    playing_ = false;
  }
  if (!played && !stopped_) {
    // sndPlaySound gives no reason.
    lastFailure_ =
        "cannot play \"" + path +
        "\": the system's player refused it (missing or no WAV file, or no sound device)";
    return false;
  }
  lastFailure_.clear();
  return true;
}

// A stop that comes just before the playing thread has started the sound finds nothing to end
// yet; it asks again until the playing call has returned.
void WinMmSoundPlayer::StopPlaying() {
  stopped_ = true;
  while (playing_) {
    ::sndPlaySoundA(nullptr, 0);
    if (playing_) ::Sleep(1);
  }
}

SoundPlayer& DefaultSoundPlayer() {
  static WinMmSoundPlayer player;
  return player;
}
