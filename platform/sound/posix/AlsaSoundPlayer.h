#pragma once

#include "platform/sound/StreamingSoundPlayer.h"
#include "platform/sound/posix/DefaultAudioDevice.h"

// Plays on ALSA's default device, or on the desktop's sound server where that is the default.
class AlsaSoundPlayer : public SoundPlayer {
 public:
  AlsaSoundPlayer() = default;
  AlsaSoundPlayer(const AlsaSoundPlayer&) = delete;
  AlsaSoundPlayer& operator=(const AlsaSoundPlayer&) = delete;

  bool PlaySync(const std::string& path, std::stop_token stop = {}) override {
    return player_.PlaySync(path, stop);
  }
  std::string LastFailure() const override { return player_.LastFailure(); }
  void SetRadioOutput(const std::string& sink) override { device_.SetRadioSink(sink); }
  std::string WhyRadioOutputIsMissing(const std::string& sink) override;

 private:
  DefaultAudioDevice device_;
  StreamingSoundPlayer player_{device_};
};
