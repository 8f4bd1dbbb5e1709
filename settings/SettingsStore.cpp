#include "settings/SettingsStore.h"

#include <cerrno>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "core/PortAddress.h"
#include "platform/runtime/AtomicTextFile.h"
#include "platform/runtime/ExecutablePath.h"
#include "platform/runtime/IOError.h"
#include "platform/runtime/StrToInt.h"
#include "platform/runtime/TextFileReader.h"
#include "settings/LineBreakCheck.h"
#include "settings/LoadedSettings.h"

namespace {

constexpr std::string_view kFilePathKey = "filepath";
constexpr std::string_view kCaptionKey = "btnText";
constexpr std::string_view kPortKey = "PTTPort";
constexpr std::string_view kDelayKey = "PTTDelay";
constexpr int32_t kLongestDelay = 32767;

// A line that the load cannot take: the load stops there.
class BadSettingsLine : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

int32_t ConvertOrFail(std::string_view text) {
  const auto value = TryStrToInt(text);
  if (!value) throw BadSettingsLine("not a number: '" + std::string(text) + "'");
  return *value;
}

// A line split at its first "=": the key part in front of it, the value after it. Nothing is
// trimmed and letter case matters.
class SettingsLine {
 public:
  explicit SettingsLine(std::string_view text) : text_(text), equals_(text.find('=')) {}

  // The characters in front of the "=" are exactly key.
  bool HasKey(std::string_view key) const {
    return HasEquals() && equals_ == key.size() && text_.starts_with(key);
  }
  // key, one slot character, then the "=".
  bool HasSlotKey(std::string_view key) const {
    return HasEquals() && equals_ == key.size() + 1 && text_.starts_with(key);
  }
  std::string_view SlotCharacter() const { return text_.substr(equals_ - 1, 1); }
  std::string_view Value() const { return text_.substr(equals_ + 1); }

 private:
  bool HasEquals() const { return equals_ != std::string_view::npos; }

  std::string_view text_;
  size_t equals_;
};

// The slot named by a slot key, by the integer conversion of its one character, which takes
// exactly the ten digits; none for 7 to 9, which name no message.
std::optional<int> SlotOf(const SettingsLine& line) {
  const auto slot = TryStrToInt(line.SlotCharacter());
  if (!slot) {
    throw BadSettingsLine("slot is not a digit: '" + std::string(line.SlotCharacter()) + "'");
  }
  if (!IsMessageSlot(*slot)) return std::nullopt;
  return *slot;
}

int16_t DelayOf(std::string_view value) {
  const int32_t delay = ConvertOrFail(value);
  // A negative or wrapped delay must never reach the keying sequence.
  if (delay < 0 || delay > kLongestDelay) {
    throw BadSettingsLine("delay out of range: " + std::to_string(delay));
  }
  return static_cast<int16_t>(delay);
}

void ApplyLine(std::string_view text, SettingsState& state) {
  SettingsLine line(text);
  if (line.HasSlotKey(kFilePathKey)) {
    if (const auto slot = SlotOf(line)) state.SetSlotPath(*slot, line.Value());
  } else if (line.HasSlotKey(kCaptionKey)) {
    if (const auto slot = SlotOf(line)) state.SetSlotCaption(*slot, line.Value());
  } else if (line.HasKey(kPortKey)) {
    state.Ptt().PortName.assign(line.Value());
  } else if (line.HasKey(kDelayKey)) {
    state.Ptt().Delay = DelayOf(line.Value());
    state.SetDelayText(line.Value());
  }
  // Whatever the line held: PTT is on unless the port is exactly "None".
  state.Ptt().Enabled = state.Ptt().PortName != "None";
}

// The record a save writes back of what a load filled. Without a port line the port is no
// port, as "None" makes it.
SettingsRecord RecordOf(const LoadedSettings& loaded, const std::string& path) {
  const std::string& port = loaded.ptt.PortName;
  if (port != "" && port != "None" && port != "LPT1" && port != "LPT2") {
    throw UnwritableSettings(path + ": the port '" + port +
                             "' cannot be written back; choose LPT1, LPT2 or none in Configure");
  }
  SettingsRecord record;
  record.paths = loaded.paths;
  record.captions = loaded.captions;
  record.pttEnabled = port == "LPT1" || port == "LPT2";
  record.port = port == "LPT2" ? PttPort::LPT2 : PttPort::LPT1;
  record.delayText = loaded.delayText;
  return record;
}

std::string PortLine(const SettingsRecord& record) {
  if (!record.pttEnabled) return std::string(kPortKey) + "=None";
  return std::string(kPortKey) + (record.port == PttPort::LPT1 ? "=LPT1" : "=LPT2");
}

}  // namespace

SettingsStore::SettingsStore(FileSystem& fileSystem, DialogService& dialogs, std::string folder,
                             OperatorLog& log)
    : fileSystem_(fileSystem), dialogs_(dialogs), log_(log), path_(std::move(folder) + kFileName) {}

SettingsStore SettingsStore::BesideExecutable(DialogService& dialogs) {
  return SettingsStore(SystemFileSystem(), dialogs, ExecutableFolder());
}

void SettingsStore::LoadSettings(SettingsState& state) const {
  try {
    ReadSettings(state);
  } catch (const SettingsLoadError& error) {
    log_.Report(error.what());
    dialogs_.ShowMessage(MessageKind::Error, kLoadFailedMessage);
  }
}

void SettingsStore::ReadSettings(SettingsState& state) const {
  int lineNumber = 0;
  try {
    ReadAll(state, lineNumber);
  } catch (const std::exception& error) {
    const auto* ioError = dynamic_cast<const IOError*>(&error);
    const bool missing = lineNumber == 0 && ioError != nullptr && ioError->Code() == ENOENT;
    throw SettingsLoadError(LoadFailure(lineNumber, error.what()), missing);
  }
}

SettingsRecord SettingsStore::ReadRecord() const {
  LoadedSettings loaded;
  try {
    ReadSettings(loaded);
  } catch (const SettingsLoadError& error) {
    if (!error.FileMissing()) throw;
    return RecordOf(LoadedSettings(), path_);
  }
  return RecordOf(loaded, path_);
}

// lineNumber is the line being read, so that a failure names it; 0 while the file is opened
// and closed.
void SettingsStore::ReadAll(SettingsState& state, int& lineNumber) const {
  TextFileReader file(fileSystem_, path_);
  for (++lineNumber; !file.AtEnd(); ++lineNumber) ApplyLine(file.ReadLine(), state);
  lineNumber = 0;
  file.Close();
  state.SetPortAddress(PortAddressFor(state.Ptt().PortName));
}

std::string SettingsStore::LoadFailure(int lineNumber, const std::string& why) const {
  if (lineNumber == 0) return "settings: cannot load " + path_ + ": " + why;
  return "settings: " + path_ + " line " + std::to_string(lineNumber) + ": " + why +
         "; the lines before it are applied, the rest is not read";
}

void SettingsStore::SaveSettings(const SettingsRecord& record) const {
  if (FindValueWithLineBreak(record)) {
    throw UnstorableSettings("a value holds a line break; " + path_ + " is left as it was");
  }
  // The replacement would take the place of a file that the operator keeps from being written.
  fileSystem_.CheckWritable(path_);
  AtomicTextFile file(fileSystem_, path_);
  for (int slot = 0; slot < kMessageSlotCount; ++slot) {
    file.WriteLine(std::string(kFilePathKey) + std::to_string(slot) + "=" + record.paths[slot]);
  }
  for (int slot = 0; slot < kMessageSlotCount; ++slot) {
    file.WriteLine(std::string(kCaptionKey) + std::to_string(slot) + "=" + record.captions[slot]);
  }
  file.WriteLine(PortLine(record));
  file.WriteLine(std::string(kDelayKey) + "=" + record.delayText);
  file.Commit();
}
