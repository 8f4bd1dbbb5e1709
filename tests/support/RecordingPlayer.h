#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/sound/SoundPlayer.h"

// Plays nothing: records each path asked for and answers from a script (true by default).
class RecordingPlayer : public SoundPlayer {
 public:
  bool PlaySync(const std::string& path) override {
    played.push_back(path);
    if (whilePlaying) whilePlaying();
    if (throws) throw std::runtime_error("device gone");
    return result;
  }

  std::vector<std::string> played;
  bool result = true;
  bool throws = false;
  // Runs during the "playback", to look at the world while the message is on the air.
  std::function<void()> whilePlaying;
};
