/*
 * Reads the executable's path from the /proc/self/exe link; a result that fills the buffer may be
 * cut short, so the buffer doubles and the read repeats, and the path is cut after its last slash.
 */
#include "platform/runtime/ExecutablePath.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/runtime/IOError.h"

std::string ExecutableFolder() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) throw IOError("readlink", "/proc/self/exe", errno);
    if (static_cast<size_t>(n) < path.size()) {
      path.resize(static_cast<size_t>(n));
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of('/') + 1);
}
