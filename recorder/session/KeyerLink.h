#pragma once

#include <string>

#include "platform/sound/InputSource.h"

// What the recorder shares with the keyer beyond settings.ini: the input the operator records
// from, the output to listen on, the output that feeds the radio (which the recorder never plays
// on), and the running keyer, told when a message's file has changed.
class KeyerLink {
 public:
  virtual ~KeyerLink() = default;

  // The input last recorded from, by its name or its description; empty for the sound
  // system's default.
  virtual std::string Input() = 0;
  virtual void RememberInput(const InputSource& input) = 0;
  // The output to listen on; empty for the sound system's default.
  virtual std::string Monitor() = 0;
  // The output that feeds the radio; empty when none is named.
  virtual std::string RadioOutput() = 0;
  // Has a running keyer read settings.ini again; what came of it, for the operator, or nothing
  // to say.
  virtual std::string ReloadRunningKeyer() = 0;
};
