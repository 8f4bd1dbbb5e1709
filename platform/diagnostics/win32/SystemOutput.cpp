#include "platform/diagnostics/SystemOutput.h"

#include <windows.h>
#include <io.h>

#include "platform/diagnostics/win32/WideText.h"

void WriteToStandardError(const std::string& line) {
  const std::string text = line + "\n";
  // A diagnostic that cannot be written has nowhere else to go.
  [[maybe_unused]] const int written = ::_write(2, text.data(), static_cast<unsigned>(text.size()));
}

// Windows keeps no log that a program may append a line to without registering an event
// source: the debugger output is where DebugView and debuggers show a program's messages.
// The wide call, so that a path in the system's code page is shown as the operator named it.
void WriteToSystemLog(Severity, const std::string& line) {
  ::OutputDebugStringW(WideFromAnsi(line + "\n").c_str());
}
