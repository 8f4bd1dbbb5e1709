#include "platform/sound/posix/AlsaPcm.h"

#include <algorithm>
#include <cerrno>

#include "platform/sound/SoundError.h"
#include "platform/sound/posix/AlsaWait.h"

namespace {

// Half a second of sound, as aplay asks for: a busy machine does not starve the device, and the
// size adds nothing to the time a message takes, since all of it is played before the return.
// Sound servers pace a larger client buffer more smoothly (measured on PulseAudio: the drain
// ends about 0.5 s sooner than with a fifth of a second).
constexpr unsigned kBufferMicroseconds = 500000;
// A device that takes no sound for this long has stopped (a sound server that hangs, a stream
// that is never started); waiting on would keep the transmitter keyed for good. Sound servers
// may take their clients' data in blocks of up to two seconds, so this is well above that.
constexpr std::chrono::milliseconds kStall{5000};
// A drain that signals keep waking is waited for again, this many times at most.
constexpr int kMaxDrainAttempts = 8;
// The end of a message is waited for, stoppably, until the buffer holds no more than a period
// and this much; the drain plays the rest, unstoppably. Not less: a sound server behind ALSA
// takes the buffer a period at a time, and drained with less than a period left it plays the
// rest only after an underrun (measured on PulseAudio: the line stayed keyed some 60 ms beyond
// the sound).
constexpr std::chrono::milliseconds kTailBeyondAPeriod{20};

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

}  // namespace

AlsaPcm::AlsaPcm(const std::string& deviceName, const StreamFormat& format)
    : bytesPerFrame_(format.BytesPerFrame()), rate_(static_cast<unsigned>(format.rate)) {
  Open(deviceName);
  SetParameters(format);
}

void AlsaPcm::Open(const std::string& deviceName) {
  snd_pcm_t* pcm = nullptr;
  // Opened without blocking, so that a device held by another program is reported at once
  // instead of waited for. Writes stay non-blocking, each wait for room bounded in time.
  int error = snd_pcm_open(&pcm, deviceName.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  if (error < 0) throw SoundError(AlsaReason("cannot open the audio device " + deviceName, error));
  pcm_.reset(pcm);
}

void AlsaPcm::SetParameters(const StreamFormat& format) {
  const snd_pcm_format_t alsaFormat = AlsaFormat(format.sampleType);
  const int error = snd_pcm_set_params(pcm_.get(), alsaFormat, SND_PCM_ACCESS_RW_INTERLEAVED,
                                       static_cast<unsigned>(format.channels),
                                       static_cast<unsigned>(format.rate), 1, kBufferMicroseconds);
  if (error < 0) {
    throw SoundError(AlsaReason("the audio device refuses " + std::to_string(format.channels) +
                                    " channel(s) of " + snd_pcm_format_name(alsaFormat) + " at " +
                                    std::to_string(format.rate) + " Hz",
                                error));
  }
}

void AlsaPcm::Write(const void* frames, size_t count) {
  const auto* bytes = static_cast<const std::byte*>(frames);
  lastProgress_ = std::chrono::steady_clock::now();
  while (count > 0 && !stop_.Raised()) {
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
    lastProgress_ = std::chrono::steady_clock::now();
    bytes += static_cast<size_t>(written) * bytesPerFrame_;
    count -= static_cast<size_t>(written);
  }
  DropIfStopped();
}

void AlsaPcm::WaitForRoom() {
  const int error =
      WaitForPcm(pcm_.get(), stop_, lastProgress_, kStall, "the audio device stopped taking sound");
  if (error < 0) Recover(error);
}

void AlsaPcm::Recover(int error) {
  RecoverPcm(pcm_.get(), error, recoveriesInARow_, "the audio device failed");
}

void AlsaPcm::Drain() {
  if (!stop_.Raised()) WaitUntilAlmostPlayed();
  if (stop_.Raised()) {
    DropIfStopped();
    return;
  }
  DrainTheRest();
}

void AlsaPcm::Stop() { stop_.Raise(); }

// Sleeps, stoppably, until the stream's buffer holds no more than its last period and a little,
// then leaves the rest to the drain. Not by the device's count of the frames still to play: a sound
// server takes the buffer ahead of what it plays and reports an underrun once it has all of it, and
// a drain after that drops the tail the server still had to play.
void AlsaPcm::WaitUntilAlmostPlayed() {
  // A sound shorter than the buffer has not started yet; the drain would start it, unstoppably.
  if (snd_pcm_state(pcm_.get()) == SND_PCM_STATE_PREPARED && snd_pcm_start(pcm_.get()) < 0) return;
  snd_pcm_uframes_t bufferFrames = 0;
  snd_pcm_uframes_t periodFrames = 0;
  if (snd_pcm_get_params(pcm_.get(), &bufferFrames, &periodFrames) < 0) return;
  const auto tailFrames = static_cast<snd_pcm_sframes_t>(
      periodFrames + rate_ * static_cast<unsigned>(kTailBeyondAPeriod.count()) / 1000);
  snd_pcm_sframes_t previous = 0;
  auto lastProgress = std::chrono::steady_clock::now();
  while (!stop_.Raised()) {
    const snd_pcm_sframes_t room = snd_pcm_avail(pcm_.get());
    if (room < 0) return;  // an underrun or a failure, which the drain reports
    const auto buffered = static_cast<snd_pcm_sframes_t>(bufferFrames) - room;
    if (buffered <= tailFrames) return;
    const auto now = std::chrono::steady_clock::now();
    if (buffered != previous) {
      lastProgress = now;
    } else if (now - lastProgress > kStall) {
      throw SoundError("the audio device stopped playing");
    }
    previous = buffered;
    const auto untilTheTail = std::chrono::milliseconds((buffered - tailFrames) * 1000 / rate_);
    stop_.Wait(std::clamp(untilTheTail, std::chrono::milliseconds(1), kStall));
  }
}

void AlsaPcm::DrainTheRest() {
  // The drain blocks: the device's own buffer empties at the pace of playback.
  int error = snd_pcm_nonblock(pcm_.get(), 0);
  if (error < 0) throw SoundError(AlsaReason("cannot wait for the audio device", error));
  // A signal wakes the wait early; the stream goes on draining, so wait again.
  for (int attempt = 0; attempt < kMaxDrainAttempts; ++attempt) {
    error = snd_pcm_drain(pcm_.get());
    if (error != -EINTR) break;
  }
  if (error < 0) throw SoundError(AlsaReason("the audio device failed at the end", error));
}

void AlsaPcm::DropIfStopped() {
  if (!stop_.Raised() || dropped_) return;
  dropped_ = true;
  snd_pcm_drop(pcm_.get());
}
