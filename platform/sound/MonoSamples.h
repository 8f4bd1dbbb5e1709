#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A sound file's samples as one 16-bit channel, its channels mixed down: what a drawing and a
// level of it are made from.
struct MonoSamples {
  std::vector<int16_t> samples;  // at most the frames asked for
  int rate = 0;
  int64_t frames = 0;  // the whole file's
};

// Reads up to mostFrames frames of the file, so that a long file costs no more than its start;
// raises SoundError saying what is wrong with the file.
MonoSamples ReadMonoSamples(const std::string& path, size_t mostFrames);
