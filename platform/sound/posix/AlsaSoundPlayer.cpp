#include "platform/sound/posix/AlsaSoundPlayer.h"

SoundPlayer& DefaultSoundPlayer() {
  static AlsaSoundPlayer player;
  return player;
}
