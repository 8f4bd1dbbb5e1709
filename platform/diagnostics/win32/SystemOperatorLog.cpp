#include "platform/diagnostics/win32/SystemOperatorLog.h"

#include <windows.h>

#include <cstdio>

#include "platform/diagnostics/SystemOutput.h"
#include "platform/diagnostics/win32/WideText.h"

namespace {

std::string LocalTimeStamp() {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u ", now.wYear, now.wMonth,
                now.wDay, now.wHour, now.wMinute, now.wSecond);
  return text;
}

// Opened for appending only, per line: every write lands at the end, in one call, even with a
// second copy of the program writing to the same file, and no handle is held between failures.
void AppendToLogFile(const std::string& line) {
  const HANDLE file = ::CreateFileW(SystemOperatorLog::LogFilePath().c_str(), FILE_APPEND_DATA,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  // A log that cannot be written (a program folder the user may not write) leaves the debugger
  // output as the only place.
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string text = LocalTimeStamp() + Utf8FromWide(WideFromAnsi(line)) + "\r\n";
  DWORD written = 0;
  ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  ::CloseHandle(file);
}

}  // namespace

std::wstring SystemOperatorLog::LogFilePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return L"talmona.log";
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const size_t name = path.find_last_of(L"\\/") + 1;
  const size_t extension = path.rfind(L'.');
  if (extension != std::wstring::npos && extension > name) path.resize(extension);
  return path + L".log";
}

void SystemOperatorLog::Report(const std::string& line) {
  WriteToSystemLog(Severity::kError, line);
  AppendToLogFile(line);
}

OperatorLog& DefaultOperatorLog() {
  static SystemOperatorLog log;
  return log;
}
