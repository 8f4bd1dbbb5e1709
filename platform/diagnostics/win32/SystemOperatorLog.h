#pragma once

#include <string>

#include "platform/diagnostics/OperatorLog.h"

// A GUI program on Windows has no stderr: each line goes to the debugger output (DebugView) and
// is appended, in UTF-8 with the local time in front, to a log file beside the program, named
// after it ("talmona.log" beside "talmona.exe"), which the operator can open after the fact.
class SystemOperatorLog : public OperatorLog {
 public:
  void Report(const std::string& line) override;

  // The log file of the running program.
  static std::wstring LogFilePath();
};
