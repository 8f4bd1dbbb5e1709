#pragma once

#include "platform/diagnostics/OperatorLog.h"

// stderr, for a program started from a terminal, and the system log under the program's name,
// where the lines of a program started from a desktop launcher are kept
// (journalctl -t talmona).
class SystemOperatorLog : public OperatorLog {
 public:
  void Report(const std::string& line) override;
};
