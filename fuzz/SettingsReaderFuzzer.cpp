// settings.ini as the fuzzer makes it. The load must never raise or crash, must leave the state
// within its ranges, and what a load fills must read back unchanged after a save: a value read
// from a line holds no line break, and a save stores whatever else it holds (a lone CR too); a
// tool's write-back of the file must key as the file did.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/MemoryFileSystem.h"
#include "settings/LoadedSettings.h"
#include "settings/SettingsStore.h"

namespace {

constexpr const char* kFolder = "/talmona/";

struct CountingDialogs : DialogService {
  void ShowMessage(MessageKind, const std::string&) override { ++messages; }
  std::string InputBox(const std::string&, const std::string&, const std::string& text) override {
    return text;
  }
  std::optional<std::string> ChooseFileToOpen(const std::string&, const std::string&) override {
    return std::nullopt;
  }
  int messages = 0;
};

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

// The load's reports, kept here rather than sent to stderr and the system log thousands of times
// a second.
struct RecordingLog : OperatorLog {
  void Report(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

// A failed load is reported once, naming the file and a line of it.
void RequireReportsNameALine(const RecordingLog& log, const CountingDialogs& dialogs,
                             const std::string& bytes) {
  Require(log.lines.size() == static_cast<size_t>(dialogs.messages));
  const std::string prefix =
      std::string("settings: ") + kFolder + SettingsStore::kFileName + " line ";
  const auto lines = static_cast<unsigned long>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
  for (const std::string& line : log.lines) {
    Require(line.starts_with(prefix));
    const unsigned long number = std::stoul(line.substr(prefix.size()));
    Require(number >= 1 && number <= lines);
  }
}

SettingsRecord RecordOf(const LoadedSettings& state) {
  SettingsRecord record;
  record.paths = state.paths;
  record.captions = state.captions;
  record.pttEnabled = state.ptt.Enabled;
  record.port = state.ptt.PortName == "LPT2" ? PttPort::LPT2 : PttPort::LPT1;
  record.delayText = std::to_string(state.ptt.Delay);
  return record;
}

// A tool's write-back of the file (ReadRecord, then SaveSettings) keeps every value it read and
// keys exactly as the file did: the same delay, the same port address.
void CheckWriteBack(const std::string& bytes, const LoadedSettings& loaded) {
  MemoryFileSystem files;
  files.files[std::string(kFolder) + SettingsStore::kFileName] = bytes;
  CountingDialogs dialogs;
  RecordingLog log;
  const SettingsStore store(files, dialogs, kFolder, log);
  SettingsRecord record;
  try {
    record = store.ReadRecord();
    store.SaveSettings(record);
  } catch (const UnwritableSettings&) {
    return;  // a port the port line cannot hold: refused, nothing written
  }
  const SettingsRecord again = store.ReadRecord();
  Require(again.paths == record.paths && again.captions == record.captions);
  Require(again.pttEnabled == record.pttEnabled && again.delayText == record.delayText);
  Require(!record.pttEnabled || again.port == record.port);
  LoadedSettings reread;
  store.LoadSettings(reread);
  Require(dialogs.messages == 0);
  Require(reread.ptt.Delay == loaded.ptt.Delay);
  Require(reread.portAddress == loaded.portAddress);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  MemoryFileSystem files;
  files.files[std::string(kFolder) + SettingsStore::kFileName] = bytes;
  CountingDialogs dialogs;
  RecordingLog log;
  const SettingsStore store(files, dialogs, kFolder, log);

  LoadedSettings loaded;
  store.LoadSettings(loaded);
  Require(dialogs.messages <= 1);
  RequireReportsNameALine(log, dialogs, bytes);
  Require(loaded.ptt.Delay >= 0);
  Require(loaded.portAddress == 0 || loaded.portAddress == 0x378 || loaded.portAddress == 0x278);
  if (dialogs.messages > 0) return 0;
  CheckWriteBack(bytes, loaded);

  const SettingsRecord record = RecordOf(loaded);
  store.SaveSettings(record);
  LoadedSettings reread;
  store.LoadSettings(reread);
  Require(dialogs.messages == 0);
  Require(reread.paths == record.paths);
  Require(reread.captions == record.captions);
  Require(reread.ptt.Enabled == record.pttEnabled);
  Require(reread.ptt.Delay == loaded.ptt.Delay);
  return 0;
}
