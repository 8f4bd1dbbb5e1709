#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The lowest and the highest sample of a stretch of a take: what one column of its drawing
// spans.
struct WaveformColumn {
  int16_t low = 0;
  int16_t high = 0;

  bool operator==(const WaveformColumn&) const = default;
};

// The take in columns stretches of equal length, give or take a sample, so
// that a drawing of any width shows every peak, however short. A take shorter than columns has
// one column per sample; an empty take has none.
std::vector<WaveformColumn> SummariseWaveform(std::span<const int16_t> samples, size_t columns);
