#pragma once

#include <array>
#include <string>

#include "core/MessageSlots.h"
#include "settings/SettingsState.h"
#include "settings/SettingsStore.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"

// The main window's settings as a plain record, starting as a freshly built window.
struct SettingsStateRecord : SettingsState {
  SettingsStateRecord() {
    for (int slot = 0; slot < kMessageSlotCount; ++slot) captions[slot] = DefaultCaption(slot);
  }
  void SetSlotCaption(int slot, std::string_view caption) override { captions.at(slot) = caption; }
  void SetSlotPath(int slot, std::string_view path) override { paths.at(slot) = path; }
  PTT& Ptt() override { return ptt; }
  void SetPortAddress(uint16_t address) override { portAddress = address; }

  std::array<std::string, kMessageSlotCount> captions;
  std::array<std::string, kMessageSlotCount> paths;
  PTT ptt;
  uint16_t portAddress = 0;
};

// A settings store in a folder of its own, with scripted message boxes.
struct SettingsFixture {
  TempFolder folder;
  FaultyFileSystem fileSystem;
  ScriptedDialogs dialogs;
  SettingsStore store{fileSystem, dialogs, folder.Path()};
  SettingsStateRecord state;

  void WriteSettings(const std::string& bytes) { folder.WriteFile("settings.ini", bytes); }
  std::string ReadSettings() const { return folder.ReadFile("settings.ini"); }
  void Load() { store.LoadSettings(state); }
  size_t LoadFailures() const {
    size_t count = 0;
    for (const auto& m : dialogs.messages) {
      count += m.kind == MessageKind::Error && m.text == "Could not load the configuration file";
    }
    return count;
  }
};
