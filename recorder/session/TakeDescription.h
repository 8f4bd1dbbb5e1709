#pragma once

#include <string>

#include "recorder/take/TakeProcessing.h"

// "2.350 s at 44100 Hz, peak -1.0 dBFS, trimmed 420 ms (380 ms at the start, 40 ms at the
// end)": what the operator is told of a processed take, in the window and on the command line.
std::string DescribeTake(const ProcessedTake& take);
