#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "recorder/take/Take.h"
#include "settings/SettingsStore.h"

// A slot as the recorder shows it: its caption, its file, and the file's sound, of which its
// length, its levels and a drawing are shown.
struct SlotOverview {
  int slot = 0;
  std::string caption;
  std::string path;
  Take message;          // the file's first minutes, mixed to one channel
  int64_t lengthMs = 0;  // the whole file's
  std::string problem;   // why the file could not be read; empty when it could, or has none
};

// The seven slots as settings.ini names them, read as the keyer reads them: a missing file is a
// fresh start, and a file that fails part-way gives its lines before the failure, with the
// failure in problem. Never raises.
std::vector<SlotOverview> ReadSlotOverviews(const SettingsStore& store, std::string& problem);
