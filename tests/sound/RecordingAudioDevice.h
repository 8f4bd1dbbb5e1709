#pragma once

#include <cstdint>
#include <functional>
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
  // Runs at the start of the write of this number: to stop the playback from there.
  int hookAtWrite = 0;
  std::function<void()> atWrite;
  // Runs at the start of every drain.
  std::function<void()> atDrain;

  // What was done.
  int opens = 0;
  StreamFormat format;
  std::vector<size_t> writes;  // frames per write
  std::string bytes;           // everything written
  int drains = 0;
  bool writeAfterDrain = false;
  int stops = 0;
  // Writes and drains begun after a stop: a player that was stopped makes none.
  int callsAfterStop = 0;
  int openOutputs = 0;
};
