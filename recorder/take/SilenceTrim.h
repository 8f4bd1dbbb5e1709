#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// What counts as silence at a take's ends: every sample below the threshold. The margin is
// kept on each side of the sound, so that a word's soft start and its fading end, which lie
// below the threshold, are not cut off.
struct TrimSettings {
  double thresholdDbfs = -45.0;
  int marginMs = 50;
};

// The samples [begin, end) of a take that its trimmed form keeps.
struct SampleRange {
  size_t begin = 0;
  size_t end = 0;

  size_t Size() const { return end - begin; }
  bool operator==(const SampleRange&) const = default;
};

// From the margin before the first sample at or above the threshold to the margin after the
// last, within the take. Empty (0, 0) when no sample reaches the threshold.
SampleRange SoundRange(std::span<const int16_t> samples, int rate, const TrimSettings& settings);
