#pragma once

#include <alsa/asoundlib.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/sound/SoundInput.h"
#include "platform/sound/posix/StopSignal.h"

// An ALSA capture stream in 16-bit mono, for a machine without a sound server. The device is
// opened behind ALSA's plug layer, which converts its own rate and channels to what is asked.
// Every wait polls a stop signal beside the device's descriptors, so that Stop, from another
// thread, ends it at once; a device that sends nothing for a while is reported as failed.
class AlsaCapture : public SoundInput {
 public:
  static constexpr int kRate = 48000;

  // Raises SoundError when there is no such device or it refuses the format.
  explicit AlsaCapture(const std::string& deviceName);

  int Rate() const override { return kRate; }
  size_t Read(int16_t* frames, size_t count) override;
  void Stop() override { stop_.Raise(); }

 private:
  struct Closer {
    void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
  };

  void WaitForSound();
  void Recover(int error);

  std::unique_ptr<snd_pcm_t, Closer> pcm_;
  StopSignal stop_;
  snd_pcm_uframes_t periodFrames_ = 0;
  int recoveriesInARow_ = 0;
  std::chrono::steady_clock::time_point lastSound_;
};
