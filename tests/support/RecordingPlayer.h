#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

#include "platform/sound/SoundPlayer.h"

// Plays nothing: records each path asked for, and whether a stop had ended the call by the time
// it returned, and answers from a script (true by default).
class RecordingPlayer : public SoundPlayer {
 public:
  bool PlaySync(const std::string& path, std::stop_token stop = {}) override {
    played.push_back(path);
    playing_ = stop;
    if (whilePlaying) whilePlaying();
    stoppedPlays.push_back(stop.stop_requested());
    if (throws) throw std::runtime_error("device gone");
    return result;
  }
  std::string LastFailure() const override { return result ? "" : failure; }

  // For whilePlaying: a sound that lasts until it is stopped (or, should the stop never come,
  // for ten seconds).
  void PlayUntilStopped() {
    std::mutex mutex;
    std::condition_variable_any stopped;
    std::unique_lock<std::mutex> lock(mutex);
    stopped.wait_for(lock, playing_, std::chrono::seconds(10), [] { return false; });
  }

  std::vector<std::string> played;
  std::vector<bool> stoppedPlays;
  bool result = true;
  std::string failure;  // the reason given for a false result
  bool throws = false;
  // Runs during the "playback", to look at the world while the message is on the air.
  std::function<void()> whilePlaying;

 private:
  std::stop_token playing_;
};
