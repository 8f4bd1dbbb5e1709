/*
 * Stands in for the main window's settings in tests: each setter stores its value in a plain field
 * that a test can read back, and each caption starts as its slot's default caption.
 */
#pragma once

#include <array>
#include <string>

#include "core/MessageSlots.h"
#include "settings/SettingsState.h"

// The main window's settings as a plain record, starting as a freshly built window.
struct SettingsStateRecord : SettingsState {
  SettingsStateRecord() {
    for (int slot = 0; slot < kMessageSlotCount; ++slot) captions[slot] = DefaultCaption(slot);
  }
  // at() throws std::out_of_range for a slot outside 0 to kMessageSlotCount - 1, instead of
  // writing past the array.
  void SetSlotCaption(int slot, std::string_view caption) override { captions.at(slot) = caption; }
  void SetSlotPath(int slot, std::string_view path) override { paths.at(slot) = path; }
  PTT& Ptt() override { return ptt; }
  void SetPortAddress(uint16_t address) override { portAddress = address; }

  std::array<std::string, kMessageSlotCount> captions;
  std::array<std::string, kMessageSlotCount> paths;
  PTT ptt;
  uint16_t portAddress = 0;
};
