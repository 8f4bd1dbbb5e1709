/*
 * Sends each operator line both to stderr and to the system log at error priority.
 */
#include "platform/diagnostics/posix/SystemOperatorLog.h"

#include "platform/diagnostics/SystemOutput.h"

void SystemOperatorLog::Report(const std::string& line) {
  WriteToStandardError(line);
  WriteToSystemLog(Severity::kError, line);
}

OperatorLog& DefaultOperatorLog() {
  static SystemOperatorLog log;
  return log;
}
