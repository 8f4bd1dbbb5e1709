/*
 * Decodes a sound file with libsndfile as 16-bit frames, a chunk at a time, and averages each
 * frame's channels into one sample, stopping at mostFrames or at the end of the data.
 */
#include "platform/sound/MonoSamples.h"

#include <sndfile.h>

#include <algorithm>
#include <memory>

#include "platform/sound/SoundError.h"

namespace {

constexpr size_t kChunkFrames = 4096;

struct Closer {
  void operator()(SNDFILE* file) const { sf_close(file); }
};

}  // namespace

MonoSamples ReadMonoSamples(const std::string& path, size_t mostFrames) {
  SF_INFO info{};
  std::unique_ptr<SNDFILE, Closer> file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file) throw SoundError("cannot read \"" + path + "\": " + sf_strerror(nullptr));
  if (info.channels <= 0) throw SoundError("\"" + path + "\" has no channels");
  MonoSamples mono;
  mono.rate = info.samplerate;
  mono.frames = info.frames;
  const auto channels = static_cast<size_t>(info.channels);
  std::vector<short> chunk(kChunkFrames * channels);
  while (mono.samples.size() < mostFrames) {
    const size_t wanted = std::min(kChunkFrames, mostFrames - mono.samples.size());
    const sf_count_t read =
        sf_readf_short(file.get(), chunk.data(), static_cast<sf_count_t>(wanted));
    // A read of zero and an error both end the loop, so a damaged file yields the samples decoded
    // before the fault.
    if (read <= 0) break;
    for (sf_count_t frame = 0; frame < read; ++frame) {
      long sum = 0;
      for (size_t channel = 0; channel < channels; ++channel) {
        sum += chunk[static_cast<size_t>(frame) * channels + channel];
      }
      // Integer division truncates toward zero: a stereo frame of 3 and -4 sums to -1 and yields
      // 0.
      mono.samples.push_back(static_cast<int16_t>(sum / static_cast<long>(channels)));
    }
  }
  return mono;
}
