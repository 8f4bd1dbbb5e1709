#include "portlib/SystemConfigReader.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

ConfigReader::Outcome SystemConfigReader::Read(const std::string& path, std::string& text,
                                               std::string& why) {
  errno = 0;
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    if (errno == ENOENT) return Outcome::kMissing;
    why = errno != 0 ? std::strerror(errno) : "it cannot be opened";
    return Outcome::kFailed;
  }
  text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  if (file.bad()) {
    why = "read error";
    return Outcome::kFailed;
  }
  return Outcome::kRead;
}
