#pragma once

#include <array>
#include <string>

#include "core/MessageSlots.h"
#include "core/PTT.h"
#include "settings/SettingsStore.h"

// What the configuration dialog shows when it opens: the settings in force.
struct SettingsInForce {
  std::array<std::string, kMessageSlotCount> captions;  // as the message buttons show them
  std::array<std::string, kMessageSlotCount> paths;
  PTT ptt;
};

// What the configuration dialog needs of the window whose settings it edits, and nothing more:
// the dialog keeps no settings of its own, so it copies them in from here at each showing,
// writes the host's file on Save and has the host read that file back.
class ConfigHost {
 public:
  virtual ~ConfigHost() = default;

  virtual SettingsInForce CurrentSettings() const = 0;
  // The settings file that a save replaces.
  virtual SettingsStore Store() const = 0;
  // Reads the file just written, so that the host's state changes only through its reader.
  virtual void ReloadSettings() = 0;
};
