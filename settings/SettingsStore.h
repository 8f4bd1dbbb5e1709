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

// A load that stopped: the file, the line and why, as the operator's log says it.
class SettingsLoadError : public std::runtime_error {
 public:
  SettingsLoadError(const std::string& what, bool fileMissing)
      : std::runtime_error(what), fileMissing_(fileMissing) {}

  // The file is not there at all, which a first start is.
  bool FileMissing() const { return fileMissing_; }

 private:
  bool fileMissing_;
};

// The file holds a value that its sixteen lines cannot write back as it stands.
class UnwritableSettings : public std::runtime_error {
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

  // As LoadSettings, but a failure is raised as a SettingsLoadError instead of being shown and
  // logged.
  void ReadSettings(SettingsState& state) const;

  // The file's values as a save writes them back, for a tool that changes one of them and must
  // keep the rest: each path and caption, the port and the delay text exactly as the file holds
  // them (the last line of a key, as the load takes it); what the file does not name as a
  // freshly started main window has it (PTT off, a delay of 0), a missing file included. Raises
  // SettingsLoadError when the file cannot be read whole, and UnwritableSettings for a port
  // other than "LPT1", "LPT2" and "None", which the file's port line cannot hold: nothing the
  // tool did not understand is written over.
  SettingsRecord ReadRecord() const;

  // Replaces the file whole with the record's sixteen lines. On failure the old file is left
  // as it was and the error is raised to the caller; nothing is shown. A record with a line
  // break in a value raises UnstorableSettings, and a file that this user may not write to
  // (FileSystem::CheckWritable) an IOError, before anything is written.
  void SaveSettings(const SettingsRecord& record) const;

 private:
  void ReadAll(SettingsState& state, int& lineNumber) const;
  std::string LoadFailure(int lineNumber, const std::string& why) const;

  FileSystem& fileSystem_;
  DialogService& dialogs_;
  OperatorLog& log_;
  std::string path_;
};
