#pragma once

#include <cstdint>
#include <string>

// The push-to-talk settings that the main window holds and the keying sequence reads.
struct PTT {
  bool Enabled = false;  // keying wanted; false exactly when PortName is "None"
  int16_t Delay = 0;     // milliseconds between keying and the start of playback, 0 to 32767
  std::string PortName;  // "LPT1", "LPT2", "None" or whatever text the settings file held
};
