#pragma once

#include <string>

#include "platform/clock/Clock.h"
#include "platform/runtime/FileSystem.h"
#include "platform/sound/SoundPlayer.h"
#include "platform/system/SystemApi.h"

// What the main window needs of the machine, so that tests can run it against substitutes.
struct MainWindowServices {
  SystemApi& system;
  SoundPlayer& sound;
  Clock& clock;
  FileSystem& files;
  std::string settingsFolder;  // ends in the path separator

  // The machine's own: its port library, sound device and clock, and the executable's folder.
  static MainWindowServices OfThisMachine();
};
