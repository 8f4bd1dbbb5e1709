/*
 * Splits the samples into count stretches by integer division of their positions and records each
 * stretch's lowest and highest sample.
 */
#include "recorder/take/WaveformSummary.h"

#include <algorithm>

std::vector<WaveformColumn> SummariseWaveform(std::span<const int16_t> samples, size_t columns) {
  const size_t count = std::min(columns, samples.size());
  std::vector<WaveformColumn> summary;
  summary.reserve(count);
  for (size_t column = 0; column < count; ++column) {
    // Because count is never above the sample count, no stretch is empty. For example, 10 samples
    // in 3 columns give [0,3), [3,6) and [6,10).
    const size_t begin = column * samples.size() / count;
    const size_t end = (column + 1) * samples.size() / count;
    const auto [low, high] = std::minmax_element(samples.begin() + begin, samples.begin() + end);
    summary.push_back({*low, *high});
  }
  return summary;
}
