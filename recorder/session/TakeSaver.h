#pragma once

#include <stdexcept>
#include <string>

#include "platform/runtime/FileSystem.h"
#include "recorder/take/Take.h"
#include "settings/SettingsRecord.h"
#include "settings/SettingsStore.h"

// A take that could not be saved, with the reason. Nothing that was there is lost: the slot's
// file, its previous take and settings.ini are as they were, or the previous take is kept.
class SaveFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a save did.
struct SavedTake {
  std::string path;
  std::string backupPath;        // where the file it replaced is kept; empty when there was none
  bool settingsChanged = false;  // settings.ini was written, to name the path
};

// Saves takes into the slots' files: 16-bit PCM mono WAV at the take's rate. The slot's file is
// replaced in one step, the file it replaces kept beside it as NAME.wav.bak; a slot that names no
// file gets messages/slotN.wav in the program's folder (N counting from 1, as its F-key does),
// and its path is written into settings.ini through the store's own atomic save, every other
// value as the file held it.
class TakeSaver {
 public:
  static constexpr const char* kMessagesFolder = "messages";
  static constexpr const char* kBackupSuffix = ".bak";

  // programFolder ends in the path separator.
  TakeSaver(FileSystem& fileSystem, const SettingsStore& store, std::string programFolder)
      : fileSystem_(fileSystem), store_(store), programFolder_(std::move(programFolder)) {}

  // The file the slot's takes go to.
  std::string SlotPath(const SettingsRecord& record, int slot) const;

  // Raises SaveFailed.
  SavedTake Save(int slot, const Take& take) const;

 private:
  SettingsRecord ReadRecord() const;
  void MakeMessagesFolder(const std::string& path) const;
  bool KeepPrevious(const std::string& path, const std::string& backupPath) const;

  FileSystem& fileSystem_;
  const SettingsStore& store_;
  std::string programFolder_;
};
