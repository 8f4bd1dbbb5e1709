#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/sound/AudioOutput.h"
#include "platform/sound/InputSource.h"
#include "platform/sound/SoundInput.h"
#include "platform/sound/StreamFormat.h"

// The sound system as the message recorder uses it: the inputs to record from and the outputs
// to listen on. Every call raises SoundError saying what failed.
class RecordingSound {
 public:
  virtual ~RecordingSound() = default;

  // The inputs, the system's default first.
  virtual std::vector<InputSource> Inputs() = 0;
  // Opens the input named, or the default one for an empty name.
  virtual std::unique_ptr<SoundInput> OpenInput(const std::string& name) = 0;

  // The output the system plays on by default, by name; empty where the system has no named
  // outputs to choose from.
  virtual std::string DefaultOutput() = 0;
  // Opens the output named for playback.
  virtual std::unique_ptr<AudioOutput> OpenOutput(const std::string& name,
                                                  const StreamFormat& format) = 0;
};

// The machine's own: the desktop's sound server where one runs, else ALSA's default devices.
// Its streams carry the identity's names.
std::unique_ptr<RecordingSound> SystemRecordingSound(const std::string& name,
                                                     const std::string& desktopId);
