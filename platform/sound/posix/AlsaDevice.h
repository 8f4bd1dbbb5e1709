#pragma once

#include <string>
#include <utility>

#include "platform/sound/AudioDevice.h"

// An ALSA device by name. The default, "plug:default", is the user's default device behind
// ALSA's plug layer, which converts rate, channels and sample type to whatever the device takes;
// on PulseAudio and PipeWire desktops the default device is their ALSA plugin.
class AlsaDevice : public AudioDevice {
 public:
  static constexpr const char* kDefaultName = "plug:default";

  explicit AlsaDevice(std::string name = kDefaultName) : name_(std::move(name)) {}

  std::unique_ptr<AudioOutput> Open(const StreamFormat& format) override;

 private:
  std::string name_;
};
