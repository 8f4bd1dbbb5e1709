#pragma once

#include <string>

#include "platform/sound/AudioDevice.h"
#include "platform/sound/posix/AlsaDevice.h"

// ALSA's default device, as the operator's ALSA configuration makes it. Where that is the
// desktop's sound server (PulseAudio's or PipeWire's ALSA plugin, as desktops set it up), the
// stream goes to the server directly, under Talmona's own name, so that the desktop's mixer can
// route it; ALSA's plugin would name every program's stream alike. Any other default (a sound
// card named in ~/.asoundrc, a machine without a sound server) is played through ALSA.
class DefaultAudioDevice : public AudioDevice {
 public:
  std::unique_ptr<AudioOutput> Open(const StreamFormat& format) override;

  // The sound server's sink that feeds the radio: once named, the stream goes there alone,
  // never moved and never to ALSA (see SoundPlayer::SetRadioOutput).
  void SetRadioSink(const std::string& sink) { radioSink_ = sink; }

 private:
  AlsaDevice alsa_;
  std::string radioSink_;
};
