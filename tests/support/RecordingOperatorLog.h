#pragma once

#include <string>
#include <vector>

#include "platform/diagnostics/OperatorLog.h"

// Records every line the operator's log is told, in order.
class RecordingOperatorLog : public OperatorLog {
 public:
  void Report(const std::string& line) override { lines.push_back(line); }

  std::vector<std::string> lines;
};
