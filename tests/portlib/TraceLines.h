#pragma once

#include <cstdint>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

// The trace file's lines, checked against the documented format and split into their fields.
struct TraceLine {
  uint64_t microseconds;
  std::string access;  // "R 0x037A 0xCB": everything after the time
};

// Fails the calling test (through the returned flag) on any line not in the format.
inline bool ParseTrace(const std::string& text, std::vector<TraceLine>& lines) {
  static const std::regex kFormat("^([0-9]+) ([RW] 0x[0-9A-F]{4} 0x[0-9A-F]{2})$");
  if (!text.empty() && text.back() != '\n') return false;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::smatch match;
    if (!std::regex_match(line, match, kFormat)) return false;
    lines.push_back({std::stoull(match[1]), match[2]});
  }
  return true;
}

inline std::vector<std::string> Accesses(const std::vector<TraceLine>& lines) {
  std::vector<std::string> accesses;
  for (const auto& line : lines) accesses.push_back(line.access);
  return accesses;
}
