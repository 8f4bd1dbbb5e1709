#include "platform/sound/posix/AlsaPcm.h"

#include <cerrno>

#include "platform/sound/SoundError.h"

namespace {

// Half a second of sound, as aplay asks for: a busy machine does not starve the device, and the
// size adds nothing to the time a message takes, since all of it is played before the return.
// Sound servers pace a larger client buffer more smoothly (measured on PulseAudio: the drain
// ends about 0.5 s sooner than with a fifth of a second).
constexpr unsigned kBufferMicroseconds = 500000;
// An underrun or a suspend is recovered from; a device that keeps failing is given up on.
constexpr int kMaxRecoveriesInARow = 8;
// A device that takes no sound for this long has stopped (a sound server that hangs, a stream
// that is never started); waiting on would keep the transmitter keyed for good. Sound servers
// may take their clients' data in blocks of up to two seconds, so this is well above that.
constexpr int kStallMilliseconds = 5000;

snd_pcm_format_t AlsaFormat(SampleType type) {
  switch (type) {
    case SampleType::Int32:
      return SND_PCM_FORMAT_S32;
    case SampleType::Float32:
      return SND_PCM_FORMAT_FLOAT;
    case SampleType::Int16:
      break;
  }
  return SND_PCM_FORMAT_S16;
}

std::string Reason(const std::string& what, int error) { return what + ": " + snd_strerror(error); }

}  // namespace

AlsaPcm::AlsaPcm(const std::string& deviceName, const StreamFormat& format)
    : bytesPerFrame_(format.BytesPerFrame()) {
  Open(deviceName);
  SetParameters(format);
}

void AlsaPcm::Open(const std::string& deviceName) {
  snd_pcm_t* pcm = nullptr;
  // Opened without blocking, so that a device held by another program is reported at once
  // instead of waited for. Writes stay non-blocking, each wait for room bounded in time.
  int error = snd_pcm_open(&pcm, deviceName.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  if (error < 0) throw SoundError(Reason("cannot open the audio device " + deviceName, error));
  pcm_.reset(pcm);
}

void AlsaPcm::SetParameters(const StreamFormat& format) {
  const snd_pcm_format_t alsaFormat = AlsaFormat(format.sampleType);
  const int error = snd_pcm_set_params(pcm_.get(), alsaFormat, SND_PCM_ACCESS_RW_INTERLEAVED,
                                       static_cast<unsigned>(format.channels),
                                       static_cast<unsigned>(format.rate), 1, kBufferMicroseconds);
  if (error < 0) {
    throw SoundError(Reason("the audio device refuses " + std::to_string(format.channels) +
                                " channel(s) of " + snd_pcm_format_name(alsaFormat) + " at " +
                                std::to_string(format.rate) + " Hz",
                            error));
  }
}

void AlsaPcm::Write(const void* frames, size_t count) {
  const auto* bytes = static_cast<const std::byte*>(frames);
  while (count > 0) {
    const snd_pcm_sframes_t written =
        snd_pcm_writei(pcm_.get(), bytes, static_cast<snd_pcm_uframes_t>(count));
    if (written == -EAGAIN) {
      WaitForRoom();
      continue;
    }
    if (written < 0) {
      Recover(static_cast<int>(written));
      continue;
    }
    recoveriesInARow_ = 0;
    bytes += static_cast<size_t>(written) * bytesPerFrame_;
    count -= static_cast<size_t>(written);
  }
}

void AlsaPcm::WaitForRoom() {
  const int ready = snd_pcm_wait(pcm_.get(), kStallMilliseconds);
  if (ready == 0) throw SoundError("the audio device stopped taking sound");
  if (ready < 0) Recover(ready);
}

void AlsaPcm::Recover(int error) {
  // A signal only cut a wait short.
  if (error == -EINTR) return;
  if (++recoveriesInARow_ > kMaxRecoveriesInARow || snd_pcm_recover(pcm_.get(), error, 1) < 0) {
    throw SoundError(Reason("the audio device failed", error));
  }
}

void AlsaPcm::Drain() {
  // The drain blocks: the device's own buffer empties at the pace of playback.
  int error = snd_pcm_nonblock(pcm_.get(), 0);
  if (error < 0) throw SoundError(Reason("cannot wait for the audio device", error));
  // A signal wakes the wait early; the stream goes on draining, so wait again.
  for (int attempt = 0; attempt < kMaxRecoveriesInARow; ++attempt) {
    error = snd_pcm_drain(pcm_.get());
    if (error != -EINTR) break;
  }
  if (error < 0) throw SoundError(Reason("the audio device failed at the end", error));
}
