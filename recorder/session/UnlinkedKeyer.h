#pragma once

#include <string>

#include "recorder/session/KeyerLink.h"

// No keyer settings of the recorder's own and no running keyer to reach: the defaults of the
// sound system, nothing remembered, no one told.
class UnlinkedKeyer : public KeyerLink {
 public:
  std::string Input() override { return {}; }
  void RememberInput(const InputSource&) override {}
  std::string Monitor() override { return {}; }
  std::string RadioOutput() override { return {}; }
  std::string ReloadRunningKeyer() override { return {}; }
};
