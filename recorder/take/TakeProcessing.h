#pragma once

#include <cstdint>

#include "recorder/take/SilenceTrim.h"
#include "recorder/take/Take.h"

// What is done to a take before it is heard and saved. Peaks, not loudness, are matched: the
// transmitter's drive is set once for the loudest peak it may get, and every message meets it.
struct TakeOptions {
  bool trim = true;
  TrimSettings trimSettings;
  bool normalise = true;
  double peakDbfs = -1.0;
};

// A take as it will be saved, with what its processing did.
struct ProcessedTake {
  Take take;
  int64_t trimmedStartMs = 0;  // silence cut from the start
  int64_t trimmedEndMs = 0;    // silence cut from the end
  double peakDbfs = 0;         // the peak of the processed take

  bool Silent() const;
};

// Trims, then normalises, as the options say; the raw take is left as it was, so that other
// options can be tried on it. A take with no sound above the threshold trims to nothing.
ProcessedTake ProcessTake(const Take& raw, const TakeOptions& options);
