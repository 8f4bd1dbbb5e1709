#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/FileSystem.h"
#include "settings/KeyerSettings.h"

// The file "keyer.ini" beside settings.ini: lines of key, "=" and value, for what settings.ini
// cannot hold ("RepeatGap", "Output", "Input", "Monitor"). As in settings.ini, keys are
// compared byte for byte and a value runs from the first "=" to the end of its line, kept byte
// for byte; lines end at LF or CR LF, and the writer ends each with CR LF. Blank lines and lines
// beginning with ";" or "#" are remarks. Nothing in it is ever fatal: a key the file does not
// know, or a value it cannot take, is reported and the line kept as it is.
class KeyerSettingsStore {
 public:
  static constexpr const char* kFileName = "keyer.ini";

  // What the reader found wrong, one sentence per line of the file.
  using Complaints = std::vector<std::string>;

  // folder ends in the path separator, as settings.ini's does.
  KeyerSettingsStore(FileSystem& fileSystem, std::string folder);

  const std::string& Path() const { return path_; }

  // The file's settings; a missing file gives none, a file that cannot be read gives none and
  // a complaint.
  KeyerSettings Load(Complaints& complaints) const;
  // The bytes of a file as the reader takes them.
  static KeyerSettings Parse(std::string_view bytes, Complaints& complaints);

  // Replaces the file whole or not at all: each key's last line gets the new value in its
  // place, a key not there yet is added at the end (an empty name is not written), and every
  // other line stays as it was. Raises IOError.
  void Save(const KeyerSettings& settings) const;

 private:
  std::string ReadBytes() const;

  FileSystem& fileSystem_;
  std::string path_;
};
