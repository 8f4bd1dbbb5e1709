#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/sound/RecordingSound.h"
#include "platform/sound/StreamIdentity.h"

// The sound server's sources and sinks where a server runs; where none does, ALSA's default
// capture device, and no output to listen on: without a server, ALSA's default device is the
// one the keyer plays on, which feeds the radio, so nothing of the recorder plays there.
class DesktopRecordingSound : public RecordingSound {
 public:
  static constexpr const char* kAlsaInput = "plug:default";

  explicit DesktopRecordingSound(StreamIdentity identity) : identity_(std::move(identity)) {}

  std::vector<InputSource> Inputs() override;
  std::unique_ptr<SoundInput> OpenInput(const std::string& name) override;
  std::string DefaultOutput() override;
  std::unique_ptr<AudioOutput> OpenOutput(const std::string& name,
                                          const StreamFormat& format) override;

 private:
  StreamIdentity identity_;
};
