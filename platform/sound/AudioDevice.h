#pragma once

#include <memory>

#include "platform/sound/AudioOutput.h"
#include "platform/sound/StreamFormat.h"

// The device sounds are played on. Opening raises SoundError when there is no such device or
// it cannot take the format.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  virtual std::unique_ptr<AudioOutput> Open(const StreamFormat& format) = 0;
};
