#pragma once

#include <alsa/asoundlib.h>

#include <cstddef>
#include <memory>
#include <string>

#include "platform/sound/AudioOutput.h"
#include "platform/sound/StreamFormat.h"

// An ALSA playback stream, closed when destroyed. A device that stops taking sound part-way is
// reported as failed rather than waited for without end.
class AlsaPcm : public AudioOutput {
 public:
  // Opens the named PCM and sets it up for the format; raises SoundError when there is no such
  // device or it refuses the format.
  AlsaPcm(const std::string& deviceName, const StreamFormat& format);

  void Write(const void* frames, size_t count) override;
  void Drain() override;

 private:
  struct Closer {
    void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
  };

  void Open(const std::string& deviceName);
  void SetParameters(const StreamFormat& format);
  void WaitForRoom();
  void Recover(int error);

  std::unique_ptr<snd_pcm_t, Closer> pcm_;
  size_t bytesPerFrame_ = 0;
  int recoveriesInARow_ = 0;
};
