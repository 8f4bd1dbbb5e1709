/*
 * Bundles a temporary folder, a fault-injecting file system, scripted dialogs and a recording log
 * into one SettingsStore aimed at that folder, plus the LoadedSettings it loads into. Members are
 * declared before store, so they exist when store is built from them.
 */
#pragma once

#include <string>

#include "settings/LoadedSettings.h"
#include "settings/SettingsStore.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/RecordingOperatorLog.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"

// A settings store in a folder of its own, with scripted message boxes and a recorded log.
struct SettingsFixture {
  TempFolder folder;
  FaultyFileSystem fileSystem;
  ScriptedDialogs dialogs;
  RecordingOperatorLog log;
  SettingsStore store{fileSystem, dialogs, folder.Path(), log};
  LoadedSettings state;

  void WriteSettings(const std::string& bytes) { folder.WriteFile("settings.ini", bytes); }
  std::string ReadSettings() const { return folder.ReadFile("settings.ini"); }
  void Load() { store.LoadSettings(state); }
  // Counts only Error boxes with the exact load-failure text; other boxes are not counted.
  size_t LoadFailures() const {
    size_t count = 0;
    for (const auto& m : dialogs.messages) {
      count += m.kind == MessageKind::Error && m.text == "Could not load the configuration file";
    }
    return count;
  }
};
