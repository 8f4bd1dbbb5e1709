#pragma once

#include <cstdint>
#include <span>
#include <string>

// Levels relative to digital full scale, the magnitude of the most negative 16-bit sample
// (32768): a sample of that magnitude is 0 dBFS. Silence, where every sample is 0, has no
// level in decibels: it is minus infinity.
inline constexpr double kFullScale = 32768.0;

double AmplitudeToDbfs(double amplitude);
double DbfsToAmplitude(double dbfs);

// The largest magnitude among the samples, in dBFS.
double PeakDbfs(std::span<const int16_t> samples);
// The root mean square of the samples, in dBFS: how loud the whole take is on average.
double RmsDbfs(std::span<const int16_t> samples);

// "-12.3 dBFS", or "silent" for minus infinity.
std::string FormatDbfs(double dbfs);
