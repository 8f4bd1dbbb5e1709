#pragma once

#include <cstdint>
#include <string_view>

#include "core/PTT.h"

// The state that a settings load fills: the main window's captions, paths, PTT record and
// port address. The main window implements it; tests use a plain record.
class SettingsState {
 public:
  virtual ~SettingsState() = default;

  virtual void SetSlotCaption(int slot, std::string_view caption) = 0;
  virtual void SetSlotPath(int slot, std::string_view path) = 0;
  virtual PTT& Ptt() = 0;
  virtual void SetPortAddress(uint16_t address) = 0;
  // The delay's text as the line holds it (leading zeros and all), once it has converted: for
  // whoever writes the file back.
  virtual void SetDelayText(std::string_view) {}
};
