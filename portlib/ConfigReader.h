#pragma once

#include <string>

// How the library reads portio.ini: the one seam between it and the file system, so that tests
// can make the read fail.
class ConfigReader {
 public:
  enum class Outcome {
    kRead,
    kMissing,  // there is no such file: no port is routed
    kFailed,   // there is one, but it cannot be read; why says what the system said
  };

  virtual ~ConfigReader() = default;

  // The whole file, bytes as they are.
  virtual Outcome Read(const std::string& path, std::string& text, std::string& why) = 0;
};
