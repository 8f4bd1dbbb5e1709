#include "platform/diagnostics/SystemOutput.h"

#include <errno.h>
#include <syslog.h>
#include <unistd.h>

#include <mutex>

namespace {

int Priority(Severity severity) {
  switch (severity) {
    case Severity::kNotice:
      return LOG_NOTICE;
    case Severity::kWarning:
      return LOG_WARNING;
    case Severity::kError:
      break;
  }
  return LOG_ERR;
}

}  // namespace

void WriteToStandardError(const std::string& line) {
  const std::string text = line + "\n";
  // A diagnostic that cannot be written has nowhere else to go.
  [[maybe_unused]] const auto written = ::write(STDERR_FILENO, text.data(), text.size());
}

void WriteToSystemLog(Severity severity, const std::string& line) {
  // Under the program's own name (program_invocation_short_name belongs to the C library, so it
  // outlives this library's unloading), with the process id, as the journal shows programs.
  static std::once_flag opened;
  std::call_once(opened, [] { ::openlog(program_invocation_short_name, LOG_PID, LOG_USER); });
  ::syslog(Priority(severity), "%s", line.c_str());
}
