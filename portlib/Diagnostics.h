#pragma once

#include <functional>
#include <string>

// Where the library's one-line diagnostics go: one call per line, without the line end.
using DiagnosticSink = std::function<void(const std::string& line)>;

// Writes the line and its end to stderr in one write, so that lines from several threads or
// processes sharing the terminal do not mix.
void ReportOnStandardError(const std::string& line);

// "0x037A": how addresses appear in every message and trace line.
std::string HexAddress(unsigned address);
