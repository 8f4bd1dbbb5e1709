#include "platform/sound/posix/AlsaWait.h"

#include <algorithm>
#include <vector>

#include "platform/sound/SoundError.h"

std::string AlsaReason(const std::string& what, int error) {
  return what + ": " + snd_strerror(error);
}

int WaitForPcm(snd_pcm_t* pcm, const StopSignal& stop, std::chrono::steady_clock::duration left,
               std::chrono::milliseconds longest) {
  const int count = snd_pcm_poll_descriptors_count(pcm);
  if (count <= 0) throw SoundError(AlsaReason("cannot wait for the audio device", count));
  std::vector<pollfd> descriptors(static_cast<size_t>(count) + 1);
  snd_pcm_poll_descriptors(pcm, descriptors.data(), static_cast<unsigned>(count));
  descriptors.back() = stop.Descriptor();
  const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  const int timeout =
      static_cast<int>(std::clamp<decltype(milliseconds)>(milliseconds, 0, longest.count()));
  const int ready = ::poll(descriptors.data(), descriptors.size(), timeout);
  if (ready <= 0 || descriptors.back().revents != 0) return 0;
  // Plugins serve their own sockets here; a stream in error shows at the next transfer.
  unsigned short events = 0;
  const int error = snd_pcm_poll_descriptors_revents(pcm, descriptors.data(),
                                                     static_cast<unsigned>(count), &events);
  return std::min(error, 0);
}
