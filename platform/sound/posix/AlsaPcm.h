#pragma once

#include <alsa/asoundlib.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/sound/AudioOutput.h"
#include "platform/sound/StreamFormat.h"
#include "platform/sound/posix/StopSignal.h"

// An ALSA playback stream, closed when destroyed. A device that stops taking sound part-way is
// reported as failed rather than waited for without end. Every wait polls an eventfd beside the
// device's own descriptors, so that Stop, from another thread, ends it at once; the stream
// itself is touched only by the thread that plays it.
class AlsaPcm : public AudioOutput {
 public:
  // Opens the named PCM and sets it up for the format; raises SoundError when there is no such
  // device or it refuses the format.
  AlsaPcm(const std::string& deviceName, const StreamFormat& format);

  void Write(const void* frames, size_t count) override;
  void Drain() override;
  void Stop() override;

 private:
  struct Closer {
    void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
  };

  void Open(const std::string& deviceName);
  void SetParameters(const StreamFormat& format);
  void WaitForRoom();
  void WaitUntilAlmostPlayed();
  void DrainTheRest();
  void Recover(int error);
  void DropIfStopped();

  std::unique_ptr<snd_pcm_t, Closer> pcm_;
  StopSignal stop_;
  size_t bytesPerFrame_ = 0;
  unsigned rate_ = 0;
  int recoveriesInARow_ = 0;
  std::chrono::steady_clock::time_point lastProgress_;
  bool dropped_ = false;
};
