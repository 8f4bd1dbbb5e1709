/*
 * Works out where the control endpoint lives: on POSIX a socket path inside a per-user folder, on
 * Windows a per-user named pipe with no folder.
 */
#include "control/ControlAddress.h"

ControlAddress ControlAddress::ForPosix(std::string_view usableRuntimeDir, unsigned uid) {
  std::string folder;
  if (usableRuntimeDir.empty()) {
    folder = "/tmp/talmona-" + std::to_string(uid);
  } else {
    folder = std::string(usableRuntimeDir);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    folder += "/talmona";
  }
  return {folder, folder + "/control"};
}

ControlAddress ControlAddress::ForWindows(std::string_view userName) {
  return {"", "\\\\.\\pipe\\talmona-control-" + std::string(userName)};
}
