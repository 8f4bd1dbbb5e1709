#pragma once

#include <cstdint>
#include <span>
#include <string>

// The bytes of a WAV file of 16-bit PCM mono samples at the rate given, made by libsndfile in
// memory, so that the file is written whole or not at all by whoever stores it. Raises
// SoundError when libsndfile refuses.
std::string EncodeWav(std::span<const int16_t> samples, int rate);
