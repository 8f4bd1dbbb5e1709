#pragma once

#include <string>

// The names a sound stream carries on the desktop's sound server: the mixer lists and
// remembers streams by the name, and shows the icon of the desktop's name for the program.
struct StreamIdentity {
  std::string name;
  std::string desktopId;
};
