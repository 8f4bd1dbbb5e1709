/*
 * Formats a processed take's length in seconds with three decimals, its rate, its peak and the
 * silence trimmed at each end, as one line.
 */
#include "recorder/session/TakeDescription.h"

#include <cstdio>

#include "recorder/take/Levels.h"

std::string DescribeTake(const ProcessedTake& take) {
  const int64_t length = take.take.LengthMilliseconds();
  const int64_t trimmed = take.trimmedStartMs + take.trimmedEndMs;
  char text[200];
  // The length is split by integer division: 2350 ms prints as 2.350, and %03lld pads 5 ms to
  // 0.005.
  std::snprintf(text, sizeof text,
                "%lld.%03lld s at %d Hz, peak %s, trimmed %lld ms (%lld ms at the start, %lld ms "
                "at the end)",
                static_cast<long long>(length / 1000), static_cast<long long>(length % 1000),
                take.take.rate, FormatDbfs(take.peakDbfs).c_str(), static_cast<long long>(trimmed),
                static_cast<long long>(take.trimmedStartMs),
                static_cast<long long>(take.trimmedEndMs));
  return text;
}
