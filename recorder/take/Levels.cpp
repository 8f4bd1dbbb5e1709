/*
 * Converts between sample magnitudes and dBFS, where 0 magnitude becomes minus infinity, measures
 * the peak and RMS of 16-bit samples through that conversion, and formats the results as text.
 */
#include "recorder/take/Levels.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

double AmplitudeToDbfs(double amplitude) {
  if (amplitude <= 0) return -std::numeric_limits<double>::infinity();
  // For example, 16384 is half of full scale and gives 20 × log10(0.5) ≈ -6.0 dBFS.
  return 20.0 * std::log10(amplitude / kFullScale);
}

double DbfsToAmplitude(double dbfs) { return kFullScale * std::pow(10.0, dbfs / 20.0); }

double PeakDbfs(std::span<const int16_t> samples) {
  int peak = 0;
  // Widening to int before abs lets -32768 yield 32768, which is 0 dBFS. An empty span leaves the
  // peak at 0, which reads as silent.
  for (const int16_t sample : samples) peak = std::max(peak, std::abs(static_cast<int>(sample)));
  return AmplitudeToDbfs(peak);
}

double RmsDbfs(std::span<const int16_t> samples) {
  if (samples.empty()) return AmplitudeToDbfs(0);
  double sumOfSquares = 0;
  for (const int16_t sample : samples) sumOfSquares += static_cast<double>(sample) * sample;
  return AmplitudeToDbfs(std::sqrt(sumOfSquares / static_cast<double>(samples.size())));
}

std::string FormatDbfs(double dbfs) {
  if (std::isinf(dbfs)) return "silent";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f dBFS", dbfs);
  return text;
}
