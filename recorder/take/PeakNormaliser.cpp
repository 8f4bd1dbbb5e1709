/*
 * Finds the largest magnitude, then scales a copy of every sample by one gain so that this
 * magnitude lands on the target, which is capped at 0 dBFS.
 */
#include "recorder/take/PeakNormaliser.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "recorder/take/Levels.h"

std::vector<int16_t> NormalisePeak(std::span<const int16_t> samples, double targetDbfs) {
  int peak = 0;
  for (const int16_t sample : samples) peak = std::max(peak, std::abs(static_cast<int>(sample)));
  std::vector<int16_t> scaled(samples.begin(), samples.end());
  if (peak == 0) return scaled;
  // For example, with a target of -1 dBFS and a peak of 16384, the gain is about 29204 / 16384 ≈
  // 1.78.
  const double gain = DbfsToAmplitude(std::min(0.0, targetDbfs)) / peak;
  for (int16_t& sample : scaled) {
    const double value = std::round(sample * gain);
    sample = static_cast<int16_t>(std::clamp(value, -32768.0, 32767.0));
  }
  return scaled;
}
