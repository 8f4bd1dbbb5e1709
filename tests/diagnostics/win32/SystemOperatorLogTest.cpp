/*
 * Tests the Windows operator log. Lines are appended to a log file beside the running program and
 * named after it, keeping what an earlier run wrote. Each line is prefixed with the local time and
 * ends with CRLF.
 */
#include <windows.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/diagnostics/win32/SystemOperatorLog.h"

namespace {

std::string ReadWhole(const std::wstring& path) {
  std::ifstream file(path.c_str(), std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// Beside the test program, named after it, as "talmona.log" is beside "talmona.exe".
TEST(SystemOperatorLogTest, LinesAreAppendedToTheLogFileBesideTheProgram) {
  const std::wstring path = SystemOperatorLog::LogFilePath();
  ASSERT_TRUE(path.ends_with(L"\\diagnostics_tests.log") ||
              path.ends_with(L"/diagnostics_tests.log"));
  ::DeleteFileW(path.c_str());
  {
    std::ofstream earlier(path.c_str(), std::ios::binary);
    earlier << "an earlier run's line\r\n";
  }
  DefaultOperatorLog().Report("port driver: cannot load the port I/O library PortIO.dll: gone");
  DefaultOperatorLog().Report("playback: cannot play \"C:\\m\\cq.wav\": no such file");

  const std::string log = ReadWhole(path);
  ::DeleteFileW(path.c_str());
  // "an earlier run's line", then each line after the local time, "YYYY-MM-DD hh:mm:ss ".
  ASSERT_TRUE(log.starts_with("an earlier run's line\r\n")) << log;
  // 23 is the length of the earlier line with its CRLF, so the substring starts at the first new
  // line.
  std::istringstream lines(log.substr(23));
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  ASSERT_GE(first.size(), 20u) << log;
  // The stamp "YYYY-MM-DD hh:mm:ss " is 20 characters long: the dash sits at index 4, the colon at
  // 13, and the message starts at 20. getline splits on LF only, so each line keeps its CR at the
  // end.
  EXPECT_EQ(first[4], '-');
  EXPECT_EQ(first[13], ':');
  EXPECT_EQ(first.substr(20), "port driver: cannot load the port I/O library PortIO.dll: gone\r");
  ASSERT_GE(second.size(), 20u) << log;
  EXPECT_EQ(second.substr(20), "playback: cannot play \"C:\\m\\cq.wav\": no such file\r");
}

}  // namespace
