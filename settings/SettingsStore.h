#pragma once

#include <stdexcept>
#include <string>

#include "platform/diagnostics/OperatorLog.h"
#include "platform/dialogs/DialogService.h"
#include "platform/runtime/FileSystem.h"
#include "settings/SettingsRecord.h"
#include "settings/SettingsState.h"

// A save refused because a value holds a line break, which the file cannot store.
class UnstorableSettings : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file "settings.ini": sixteen lines of key, "=" and value, CR LF ended, kept byte for byte.
class SettingsStore {
 public:
  static constexpr const char* kFileName = "settings.ini";
  static constexpr const char* kLoadFailedMessage = "Could not load the configuration file";

  // folder ends in the path separator; the file is folder + "settings.ini". Why a load failed
  // goes to log, beside the box's fixed text.
  SettingsStore(FileSystem& fileSystem, DialogService& dialogs, std::string folder,
                OperatorLog& log = DefaultOperatorLog());

  // The store beside the running executable, whatever the working directory.
  static SettingsStore BesideExecutable(DialogService& dialogs);

  const std::string& Path() const { return path_; }

  // Applies each recognised line to state as it is read. A failure shows the load-failed
  // message and ends the load: lines before it stay applied, later ones are not read and the
  // port address is not recomputed. The log is told the file, the line and why. Never raises.
  void LoadSettings(SettingsState& state) const;

  // Replaces the file whole with the record's sixteen lines. On failure the old file is left
  // as it was and the error is raised to the caller; nothing is shown. A record with a line
  // break in a value raises UnstorableSettings before anything is written.
  void SaveSettings(const SettingsRecord& record) const;

 private:
  void ReadAll(SettingsState& state, int& lineNumber) const;
  void ReportLoadFailure(int lineNumber, const std::string& why) const;

  FileSystem& fileSystem_;
  DialogService& dialogs_;
  OperatorLog& log_;
  std::string path_;
};
