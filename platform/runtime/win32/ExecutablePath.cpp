#include "platform/runtime/ExecutablePath.h"

#include <windows.h>

#include <string>

#include "platform/runtime/IOError.h"

std::string ExecutableFolder() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) throw IOError("GetModuleFileName", "the running program", ::GetLastError());
    // A name that fills the buffer may have been cut short (and is then not terminated).
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of("\\/") + 1);
}
