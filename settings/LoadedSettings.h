#pragma once

#include <array>
#include <string>

#include "core/MessageSlots.h"
#include "settings/SettingsState.h"

// What a load fills, as a plain record that starts as a freshly built main window, with the
// delay's text as the file holds it besides: for a tool that reads the file without the window.
struct LoadedSettings : SettingsState {
  LoadedSettings() {
    for (int slot = 0; slot < kMessageSlotCount; ++slot) captions[slot] = DefaultCaption(slot);
  }
  void SetSlotCaption(int slot, std::string_view caption) override { captions.at(slot) = caption; }
  void SetSlotPath(int slot, std::string_view path) override { paths.at(slot) = path; }
  PTT& Ptt() override { return ptt; }
  void SetPortAddress(uint16_t address) override { portAddress = address; }
  void SetDelayText(std::string_view text) override { delayText = text; }

  std::array<std::string, kMessageSlotCount> captions;
  std::array<std::string, kMessageSlotCount> paths;
  PTT ptt;
  uint16_t portAddress = 0;
  std::string delayText = "0";  // a fresh window's delay
};
