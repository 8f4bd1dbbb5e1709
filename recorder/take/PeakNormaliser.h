#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Scales a take so that its peak stands at the level asked for, in dBFS (0 at most). A silent
// take has no peak to scale and comes back as it was. Every sample is scaled by the same
// factor, rounded to the nearest step and kept within the 16-bit range.
std::vector<int16_t> NormalisePeak(std::span<const int16_t> samples, double targetDbfs);
