#pragma once

#include <string>

#include "portlib/Diagnostics.h"

// The two places where this system shows a program's diagnostics, each line written whole in
// one call so that lines from several threads or processes never mix. The build picks the
// system's file: syslog on POSIX, where the journal files the lines under the program's name;
// the debugger output on Windows, which has no system log a program can simply append to.
void WriteToStandardError(const std::string& line);
void WriteToSystemLog(Severity severity, const std::string& line);
