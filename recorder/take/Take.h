#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A recorded message: 16-bit mono samples at the rate they were taken at, as saved.
struct Take {
  std::vector<int16_t> samples;
  int rate = 48000;

  // Whole milliseconds that frames take at the take's rate, rounded to the nearest.
  int64_t Milliseconds(size_t frames) const {
    return static_cast<int64_t>((frames * 1000 + static_cast<size_t>(rate) / 2) /
                                static_cast<size_t>(rate));
  }
  int64_t LengthMilliseconds() const { return Milliseconds(samples.size()); }
};
