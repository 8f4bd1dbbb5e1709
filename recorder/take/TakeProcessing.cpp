/*
 * Builds a processed copy of a raw take. An optional trim narrows a view of the raw samples, then
 * normalising or a plain copy fills the new take, and the peak is measured last, on the samples
 * that will be saved.
 */
#include "recorder/take/TakeProcessing.h"

#include <cmath>
#include <span>

#include "recorder/take/Levels.h"
#include "recorder/take/PeakNormaliser.h"

// Trimming a silent take leaves no samples. An untrimmed silent take keeps its samples, but its
// peak is minus infinity.
bool ProcessedTake::Silent() const { return take.samples.empty() || std::isinf(peakDbfs); }

ProcessedTake ProcessTake(const Take& raw, const TakeOptions& options) {
  ProcessedTake processed;
  processed.take.rate = raw.rate;
  std::span<const int16_t> kept(raw.samples);
  if (options.trim) {
    const SampleRange range = SoundRange(kept, raw.rate, options.trimSettings);
    processed.trimmedStartMs = raw.Milliseconds(range.begin);
    // Counts the samples after the kept range. For example, 48000 samples with end at 45600 leave
    // 2400 samples, which is 50 ms at 48000 Hz.
    processed.trimmedEndMs = raw.Milliseconds(raw.samples.size() - range.end);
    kept = kept.subspan(range.begin, range.Size());
  }
  if (options.normalise) {
    processed.take.samples = NormalisePeak(kept, options.peakDbfs);
  } else {
    processed.take.samples.assign(kept.begin(), kept.end());
  }
  processed.peakDbfs = PeakDbfs(processed.take.samples);
  return processed;
}
