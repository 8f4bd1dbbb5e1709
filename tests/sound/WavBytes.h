#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The bytes of a 16-bit PCM WAV file holding the given interleaved samples.
std::string PcmWav16(const std::vector<int16_t>& samples, int channels, int rate);

// The bytes of a 32-bit float WAV file of silence.
std::string FloatWavSilence(int channels, int frames, int rate);

// A ramp of count interleaved samples that differ from one frame to the next.
std::vector<int16_t> Ramp(size_t count);
