#pragma once

#include <string>
#include <string_view>

// Where the running keyer takes requests, for its own user only. On POSIX a Unix socket in a
// folder of the user's own: "talmona/control" under $XDG_RUNTIME_DIR when that is usable (set,
// a folder owned by the user and writable by no one else), otherwise "/tmp/talmona-UID/control",
// whose folder the endpoint creates and checks itself. On Windows a named pipe per user name.
struct ControlAddress {
  std::string folder;    // POSIX: the folder holding the socket, without a trailing '/'
  std::string endpoint;  // the socket's path, or the pipe's name

  // usableRuntimeDir is $XDG_RUNTIME_DIR once checked, empty when it is not usable.
  static ControlAddress ForPosix(std::string_view usableRuntimeDir, unsigned uid);
  static ControlAddress ForWindows(std::string_view userName);

  bool operator==(const ControlAddress&) const = default;
};
