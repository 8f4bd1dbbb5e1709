#pragma once

#include <string>

#include "platform/clock/Clock.h"
#include "platform/diagnostics/OperatorLog.h"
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
  // Why something failed, beside the fixed texts of the boxes.
  OperatorLog& log = DefaultOperatorLog();

  // The machine's own: its port library, sound device and clock, the executable's folder and
  // the system's log.
  static MainWindowServices OfThisMachine();
};
