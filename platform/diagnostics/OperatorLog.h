#pragma once

#include <string>

// Where the program tells the operator why something failed, beside the fixed text of a message
// box: one line per event, saying what failed, where and why, without the line end.
class OperatorLog {
 public:
  virtual ~OperatorLog() = default;

  virtual void Report(const std::string& line) = 0;
};

// The machine's own: stderr and the system log on POSIX; the debugger output and a log file
// beside the program on Windows, where a GUI program has no stderr.
OperatorLog& DefaultOperatorLog();
