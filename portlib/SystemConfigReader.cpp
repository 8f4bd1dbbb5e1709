#include "portlib/SystemConfigReader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

// Through C's streams rather than C++'s: a failed read (a folder by the file's name, an I/O
// error) shows as ferror and errno, where an ifstream would end as at the end of a file.
ConfigReader::Outcome SystemConfigReader::Read(const std::string& path, std::string& text,
                                               std::string& why) {
  errno = 0;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             std::fclose);
  if (!file) {
    if (errno == ENOENT) return Outcome::kMissing;
    why = errno != 0 ? std::strerror(errno) : "it cannot be opened";
    return Outcome::kFailed;
  }
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, got);
  if (std::ferror(file.get())) {
    why = errno != 0 ? std::strerror(errno) : "read error";
    text.clear();
    return Outcome::kFailed;
  }
  return Outcome::kRead;
}
