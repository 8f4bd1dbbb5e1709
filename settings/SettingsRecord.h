#pragma once

#include <array>
#include <string>

#include "core/MessageSlots.h"

enum class PttPort { LPT1, LPT2 };

// Everything a save writes, as the configuration dialog holds it.
struct SettingsRecord {
  std::array<std::string, kMessageSlotCount> paths;
  std::array<std::string, kMessageSlotCount> captions;
  bool pttEnabled = false;
  PttPort port = PttPort::LPT1;
  std::string delayText;  // as typed, leading zeros and all
};
