#pragma once

#include <string>

#include "platform/diagnostics/Severity.h"

// The two places where this system shows a program's diagnostics, each line written whole in
// one call so that lines from several threads or processes never mix. The build picks the
// system's file: syslog on POSIX, where the journal files the lines under the program's name;
// the debugger output on Windows, which has no system log a program can simply append to.
// Shared by the program's diagnostics and the port I/O library's.
void WriteToStandardError(const std::string& line);
void WriteToSystemLog(Severity severity, const std::string& line);
