/*
 * Waiting and recovery shared by ALSA capture and playback streams. WaitForPcm polls the stream's
 * descriptors beside the stop signal's, for no longer than the time left before the stall mark.
 * RecoverPcm counts failures in a counter the caller owns and resets after each transfer that
 * moves frames.
 */
#include "platform/sound/posix/AlsaWait.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/sound/SoundError.h"

namespace {

// An underrun, an overrun or a suspend is recovered from; a stream that keeps failing is not.
constexpr int kMaxRecoveriesInARow = 8;

}  // namespace

std::string AlsaReason(const std::string& what, int error) {
  return what + ": " + snd_strerror(error);
}

int WaitForPcm(snd_pcm_t* pcm, const StopSignal& stop,
               std::chrono::steady_clock::time_point lastProgress, std::chrono::milliseconds stall,
               const char* stalled) {
  const auto left = lastProgress + stall - std::chrono::steady_clock::now();
  // With the last progress 5 s ago and a 5000 ms stall, nothing is left and it raises before
  // polling.
  if (left <= std::chrono::steady_clock::duration::zero()) throw SoundError(stalled);
  const int count = snd_pcm_poll_descriptors_count(pcm);
  if (count <= 0) throw SoundError(AlsaReason("cannot wait for the audio device", count));
  // One slot beyond the stream's descriptors, the last, holds the stop signal.
  std::vector<pollfd> descriptors(static_cast<size_t>(count) + 1);
  snd_pcm_poll_descriptors(pcm, descriptors.data(), static_cast<unsigned>(count));
  descriptors.back() = stop.Descriptor();
  // Rounded up so that 0.3 ms left polls for 1 ms instead of 0; never longer than the stall.
  const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  const int timeout =
      static_cast<int>(std::clamp<decltype(milliseconds)>(milliseconds, 0, stall.count()));
  const int ready = ::poll(descriptors.data(), descriptors.size(), timeout);
  // A timeout, a failed poll or a raised stop all return 0; the caller's loop checks the stop and
  // the stall again.
  if (ready <= 0 || descriptors.back().revents != 0) return 0;
  // Plugins serve their own sockets here; a stream in error shows at the next transfer.
  unsigned short events = 0;
  const int error = snd_pcm_poll_descriptors_revents(pcm, descriptors.data(),
                                                     static_cast<unsigned>(count), &events);
  // Only a negative error is passed on; the ready events themselves are dropped.
  return std::min(error, 0);
}

void RecoverPcm(snd_pcm_t* pcm, int error, int& recoveriesInARow, const std::string& failed) {
  // A signal is neither counted nor recovered from; the caller simply tries again.
  if (error == -EINTR) return;
  // The counter rises before recovery is tried, so the ninth failure in a row raises even when
  // ALSA could recover; the 1 keeps snd_pcm_recover quiet.
  if (++recoveriesInARow > kMaxRecoveriesInARow || snd_pcm_recover(pcm, error, 1) < 0) {
    throw SoundError(AlsaReason(failed, error));
  }
}
