/*
 * Saves a take as a slot's WAV file and, when settings.ini names no file for the slot, names the
 * default one there. Save first reads the settings record, checks that every value can be stored
 * and encodes the take, all before writing anything. The new file is written through an
 * AtomicFile, the old file is copied to its backup before the commit, and settings.ini is written
 * last. Each failure is raised as a SaveFailed whose text says how the files were left.
 */
#include "recorder/session/TakeSaver.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/IOError.h"
#include "platform/sound/SoundError.h"
#include "platform/sound/WavEncoder.h"
#include "settings/LineBreakCheck.h"

namespace {

// Bytes copied at a time when the previous take is kept.
constexpr size_t kCopyChunk = 64 * 1024;

// Slots are 0-based here and 1-based in file names: slot 0 is slot1.wav.
std::string SlotFileName(int slot) { return "slot" + std::to_string(slot + 1) + ".wav"; }

// The system's words for an error, beside the operation that met it.
std::string Reason(const IOError& error) {
  // Code() is taken as an errno value for strerror.
  return std::string(error.what()) + ": " + std::strerror(error.Code());
}

std::string Describe(const ValueWithLineBreak& value) {
  const std::string slot = "slot " + std::to_string(value.slot + 1) + "'s ";
  switch (value.field) {
    case SettingsField::Path:
      return slot + "path";
    case SettingsField::Caption:
      return slot + "caption";
    case SettingsField::Delay:
      break;
  }
  // The delay belongs to no slot, so its name has no slot prefix.
  return "the delay";
}

// A file opened for reading, closed on every path.
class OpenedFile {
 public:
  OpenedFile(FileSystem& fileSystem, const std::string& path)
      : fileSystem_(fileSystem), handle_(fileSystem.OpenForReading(path)) {}
  ~OpenedFile() {
    try {
      fileSystem_.Close(handle_);
    } catch (...) {
      // A file only read has lost nothing by a failed close.
    }
  }
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;

  size_t Read(char* buffer, size_t size) { return fileSystem_.Read(handle_, buffer, size); }

 private:
  FileSystem& fileSystem_;
  FileSystem::Handle handle_;
};

}  // namespace

std::string TakeSaver::SlotPath(const SettingsRecord& record, int slot) const {
  // A path that settings.ini already gives is kept as written; only an empty one gets the default
  // file in the messages folder.
  if (!record.paths[slot].empty()) return record.paths[slot];
  return programFolder_ + kMessagesFolder + "/" + SlotFileName(slot);
}

SettingsRecord TakeSaver::ReadRecord() const {
  try {
    return store_.ReadRecord();
  } catch (const std::exception& error) {
    throw SaveFailed(std::string(error.what()) + "; nothing was saved");
  }
}

void TakeSaver::MakeMessagesFolder(const std::string& path) const {
  try {
    fileSystem_.CreateFolder(programFolder_ + kMessagesFolder);
  } catch (const IOError& error) {
    throw SaveFailed("cannot make the folder for " + path + ": " + Reason(error) +
                     "; nothing was saved");
  }
}

SavedTake TakeSaver::Save(int slot, const Take& take) const {
  SettingsRecord record = ReadRecord();
  SavedTake saved;
  saved.path = SlotPath(record, slot);
  // Decided before the path is filled in: it is true only when the default path was chosen, and
  // only then are the folder made and settings.ini written.
  saved.settingsChanged = record.paths[slot].empty();
  record.paths[slot] = saved.path;
  // Known before anything is written: settings.ini could not hold the values.
  if (const auto unstorable = FindValueWithLineBreak(record)) {
    throw SaveFailed(store_.Path() + " cannot store " + Describe(*unstorable) +
                     ", which holds a line break; nothing was saved");
  }
  // A path named in settings.ini is written where it points, without making any folder.
  if (saved.settingsChanged) MakeMessagesFolder(saved.path);
  std::string bytes;
  try {
    bytes = EncodeWav(take.samples, take.rate);
  } catch (const SoundError& error) {
    throw SaveFailed(std::string(error.what()) + "; nothing was saved");
  }
  try {
    AtomicFile file(fileSystem_, saved.path);
    file.Write(bytes);
    file.Flush();
    const std::string backupPath = saved.path + kBackupSuffix;
    // The backup is taken after the new bytes are flushed but before Commit replaces the slot's
    // file, so it holds the previous take.
    if (KeepPrevious(saved.path, backupPath)) saved.backupPath = backupPath;
    file.Commit();
  } catch (const IOError& error) {
    throw SaveFailed("cannot write " + saved.path + ": " + Reason(error) +
                     "; the slot's file and settings.ini are as they were");
  }
  // A slot already named in settings.ini needs no settings write.
  if (!saved.settingsChanged) return saved;
  try {
    store_.SaveSettings(record);
  } catch (const IOError& error) {
    throw SaveFailed("the take is saved as " + saved.path + ", but " + store_.Path() +
                     " could not be written to name it (" + Reason(error) +
                     "); settings.ini is as it was");
  }
  return saved;
}

// Copies the slot's file as it is now to its backup, replaced in one step; false when the slot
// had no file yet.
bool TakeSaver::KeepPrevious(const std::string& path, const std::string& backupPath) const {
  std::unique_ptr<OpenedFile> previous;
  try {
    previous = std::make_unique<OpenedFile>(fileSystem_, path);
  } catch (const IOError& error) {
    // Only a missing file means there was no previous take. Any other open error propagates as
    // IOError, which Save turns into a SaveFailed.
    if (error.Code() == ENOENT) return false;
    throw;
  }
  // The previous file stays open through its OpenedFile and is closed when this function returns
  // or throws.
  AtomicFile backup(fileSystem_, backupPath);
  std::vector<char> chunk(kCopyChunk);
  for (;;) {
    const size_t read = previous->Read(chunk.data(), chunk.size());
    if (read == 0) break;
    backup.Write(std::string_view(chunk.data(), read));
  }
  // The backup replaces the old one only here, after the whole file has been copied.
  backup.Commit();
  return true;
}
