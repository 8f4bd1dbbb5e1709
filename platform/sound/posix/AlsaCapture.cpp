#include "platform/sound/posix/AlsaCapture.h"

#include <algorithm>
#include <cerrno>

#include "platform/sound/SoundError.h"
#include "platform/sound/posix/AlsaWait.h"

namespace {

// A tenth of a second of buffer: a level meter follows the voice, and a busy machine still
// reads it in time; an overrun is recovered from, with the sound lost in it.
constexpr unsigned kBufferMicroseconds = 100000;
// A device that sends nothing for this long has stopped.
constexpr std::chrono::milliseconds kStall{5000};

}  // namespace

AlsaCapture::AlsaCapture(const std::string& deviceName) {
  snd_pcm_t* pcm = nullptr;
  int error = snd_pcm_open(&pcm, deviceName.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK);
  if (error < 0) throw SoundError(AlsaReason("cannot open the input " + deviceName, error));
  pcm_.reset(pcm);
  error = snd_pcm_set_params(pcm_.get(), SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                             kRate, 1, kBufferMicroseconds);
  if (error < 0) {
    throw SoundError(AlsaReason(
        "the input " + deviceName + " refuses 16-bit mono at " + std::to_string(kRate) + " Hz",
        error));
  }
  snd_pcm_uframes_t bufferFrames = 0;
  error = snd_pcm_get_params(pcm_.get(), &bufferFrames, &periodFrames_);
  if (error < 0 || periodFrames_ == 0) {
    throw SoundError(AlsaReason("the input " + deviceName + " has no period", error));
  }
  error = snd_pcm_start(pcm_.get());
  if (error < 0) throw SoundError(AlsaReason("the input " + deviceName + " does not start", error));
  lastSound_ = std::chrono::steady_clock::now();
}

size_t AlsaCapture::Read(int16_t* frames, size_t count) {
  while (count > 0 && !stop_.Raised()) {
    // A period at most: some plugins refuse more than their buffer at once.
    const snd_pcm_sframes_t read = snd_pcm_readi(
        pcm_.get(), frames, std::min(static_cast<snd_pcm_uframes_t>(count), periodFrames_));
    if (read == -EAGAIN || read == 0) {
      WaitForSound();
    } else if (read < 0) {
      Recover(static_cast<int>(read));
    } else {
      recoveriesInARow_ = 0;
      lastSound_ = std::chrono::steady_clock::now();
      return static_cast<size_t>(read);
    }
  }
  return 0;
}

void AlsaCapture::WaitForSound() {
  const int error =
      WaitForPcm(pcm_.get(), stop_, lastSound_, kStall, "the input stopped sending sound");
  if (error < 0) Recover(error);
}

void AlsaCapture::Recover(int error) {
  RecoverPcm(pcm_.get(), error, recoveriesInARow_, "the input failed");
  // After an overrun the stream is prepared again, and a capture stream must be started again.
  if (snd_pcm_state(pcm_.get()) == SND_PCM_STATE_PREPARED) snd_pcm_start(pcm_.get());
}
