/*
 * Scans from each end for the first sample whose magnitude reaches the threshold. It then widens
 * the stretch between them by the margin, converted to samples, and clips the result to the take.
 */
#include "recorder/take/SilenceTrim.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "recorder/take/Levels.h"

namespace {

bool IsSound(int16_t sample, double threshold) {
  return std::abs(static_cast<int>(sample)) >= threshold;
}

}  // namespace

SampleRange SoundRange(std::span<const int16_t> samples, int rate, const TrimSettings& settings) {
  // A threshold below one step of the samples makes every sample but an exact 0 sound.
  const double threshold = std::max(1.0, DbfsToAmplitude(settings.thresholdDbfs));
  const auto first = std::find_if(samples.begin(), samples.end(),
                                  [&](int16_t sample) { return IsSound(sample, threshold); });
  if (first == samples.end()) return {};
  const auto last = std::find_if(samples.rbegin(), samples.rend(),
                                 [&](int16_t sample) { return IsSound(sample, threshold); });
  // For example, 50 ms at 48000 Hz is 2400 samples. A negative margin counts as 0.
  const auto margin =
      static_cast<size_t>(std::max(0, settings.marginMs)) * static_cast<size_t>(rate) / 1000;
  const auto begin = static_cast<size_t>(first - samples.begin());
  // last is a reverse iterator, so its distance from rbegin counts the samples after the last
  // sound. With 1000 samples and the last sound at index 899, that distance is 100, and end is
  // 900, one past the sound.
  const auto end = samples.size() - static_cast<size_t>(last - samples.rbegin());
  return {begin > margin ? begin - margin : 0, std::min(samples.size(), end + margin)};
}
