/*
 * Reads and writes keyer.ini through the injected FileSystem. Parse walks the lines once: a later
 * valid line of a key overrides an earlier one, and each line it cannot use adds a complaint. Load
 * adds the file read and takes a missing file as empty. Save reads the current bytes again, edits
 * them in place key by key and writes the result through AtomicTextFile, so remarks, unknown keys
 * and line order survive a save.
 */
#include "settings/KeyerSettingsStore.h"

#include <cerrno>
#include <optional>
#include <utility>

#include "core/Seconds.h"
#include "platform/runtime/AtomicTextFile.h"
#include "platform/runtime/IOError.h"

namespace {

constexpr std::string_view kRepeatGap = "RepeatGap";
constexpr std::string_view kOutput = "Output";
constexpr std::string_view kInput = "Input";
constexpr std::string_view kMonitor = "Monitor";

// Splits at LF and drops a CR only where one precedes an LF; a trailing LF gives no empty last
// line, and empty bytes give no lines.
std::vector<std::string_view> Lines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (line.ends_with('\r') && end != std::string_view::npos) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

bool IsRemark(std::string_view line) {
  return line.empty() || line.front() == ';' || line.front() == '#';
}

// The key of a line, if it has one: the text before its first "=".
std::optional<std::string_view> KeyOf(std::string_view line) {
  const size_t equals = line.find('=');
  // Remarks are checked first, so that "# a=b" is not taken for a key.
  if (IsRemark(line) || equals == std::string_view::npos) return std::nullopt;
  return line.substr(0, equals);
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

KeyerSettingsStore::KeyerSettingsStore(FileSystem& fileSystem, std::string folder)
    : fileSystem_(fileSystem), path_(std::move(folder) + kFileName) {}

KeyerSettings KeyerSettingsStore::Parse(std::string_view bytes, Complaints& complaints) {
  KeyerSettings settings;
  int number = 0;
  for (const std::string_view line : Lines(bytes)) {
    ++number;
    if (IsRemark(line)) continue;
    // Remarks are counted too, so the number matches the file's own line.
    const std::string where = std::string(kFileName) + " line " + std::to_string(number) + ": ";
    const std::optional<std::string_view> key = KeyOf(line);
    if (!key) {
      complaints.push_back(where + "no \"=\" in " + Quoted(line) + "; the line is not used");
      continue;
    }
    // Nothing is trimmed: "Output= sink" keeps its leading space, and "Output =x" has the key
    // "Output " that the file does not know.
    const std::string_view value = line.substr(key->size() + 1);
    if (*key == kRepeatGap) {
      const std::optional<int> gap = SecondsToMilliseconds(value);
      if (gap) {
        settings.repeatGapMilliseconds = gap;
      } else {
        // The complaint names the gap still in force, either the default or the value of an
        // earlier valid line.
        complaints.push_back(where + "the RepeatGap " + Quoted(value) +
                             " is no number of seconds up to 3600; the gap stays " +
                             MillisecondsToSeconds(settings.RepeatGapMilliseconds()) + " s");
      }
    } else if (*key == kOutput) {
      settings.output = value;
    } else if (*key == kInput) {
      settings.input = value;
    } else if (*key == kMonitor) {
      settings.monitor = value;
    } else {
      complaints.push_back(where + "the key " + Quoted(*key) + " is none the keyer knows; the " +
                           "line is kept and not used");
    }
  }
  return settings;
}

std::string KeyerSettingsStore::ReadBytes() const {
  const FileSystem::Handle file = fileSystem_.OpenForReading(path_);
  std::string bytes;
  // Reads until Read gives 0; the handle is closed on the normal path and on the throwing one.
  try {
    char chunk[4096];
    while (const size_t got = fileSystem_.Read(file, chunk, sizeof chunk)) bytes.append(chunk, got);
  } catch (...) {
    fileSystem_.Close(file);
    throw;
  }
  fileSystem_.Close(file);
  return bytes;
}

KeyerSettings KeyerSettingsStore::Load(Complaints& complaints) const {
  try {
    return Parse(ReadBytes(), complaints);
  } catch (const IOError& error) {
    // Only a missing file is silent; any other IOError becomes a complaint, and the defaults are
    // used.
    if (error.Code() != ENOENT) {
      complaints.push_back(path_ + " cannot be read (" + error.what() +
                           "); the keyer goes on without it");
    }
    return {};
  }
}

void KeyerSettingsStore::Save(const KeyerSettings& settings) const {
  std::string bytes;
  try {
    bytes = ReadBytes();
  } catch (const IOError& error) {
    // A missing file is written fresh; any other read error ends the save before anything is
    // written.
    if (error.Code() != ENOENT) throw;
  }
  std::vector<std::string> lines;
  for (const std::string_view line : Lines(bytes)) lines.emplace_back(line);

  std::optional<std::string> gap;
  // The gap is written only when set, so a file that lacks RepeatGap goes on using the default
  // instead of having it written out.
  if (settings.repeatGapMilliseconds) gap = MillisecondsToSeconds(*settings.repeatGapMilliseconds);
  const std::pair<std::string_view, std::optional<std::string>> values[] = {
      {kRepeatGap, gap},
      {kOutput, settings.output.empty() ? std::nullopt : std::optional(settings.output)},
      {kInput, settings.input.empty() ? std::nullopt : std::optional(settings.input)},
      {kMonitor, settings.monitor.empty() ? std::nullopt : std::optional(settings.monitor)},
  };
  for (const auto& [name, value] : values) {
    // A name of its own: clang takes no structured binding into a lambda.
    const std::string_view key = name;
    // Only the key's last line is rewritten, matching Parse, where the last line wins; earlier
    // duplicates stay and are overridden on reading.
    std::optional<size_t> last;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (KeyOf(lines[i]) == key) last = i;
    }
    if (!value) {
      // None named: the key's lines go, so that the reader finds none either.
      std::erase_if(lines, [key](const std::string& line) { return KeyOf(line) == key; });
    } else if (last) {
      lines[*last] = std::string(key) + "=" + *value;
    } else {
      lines.push_back(std::string(key) + "=" + *value);
    }
  }
  // Nothing replaces the file until Commit, so a write that throws leaves the old file as it was.
  AtomicTextFile file(fileSystem_, path_);
  for (const std::string& line : lines) file.WriteLine(line);
  file.Commit();
}
