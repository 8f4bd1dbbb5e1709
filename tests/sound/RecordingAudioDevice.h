#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound/AudioDevice.h"

// An audio device that keeps what it is asked to do, and fails where a test tells it to.
class RecordingAudioDevice : public AudioDevice {
 public:
  std::unique_ptr<AudioOutput> Open(const StreamFormat& format) override;

  // Failures to inject: at opening, or at the write of this number (1 for the first).
  bool failOpen = false;
  int failAtWrite = 0;

  // What was done.
  int opens = 0;
  StreamFormat format;
  std::vector<size_t> writes;  // frames per write
  std::string bytes;           // everything written
  int drains = 0;
  bool writeAfterDrain = false;
  int openOutputs = 0;
};
