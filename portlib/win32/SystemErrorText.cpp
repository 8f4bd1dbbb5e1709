/*
 * Turns a Windows error code into the system's own message, trimmed of the line ends, spaces and
 * full stops at its end.
 */
#include "portlib/win32/SystemErrorText.h"

#include <windows.h>

std::string SystemErrorText(unsigned long code, const char* fallback) {
  char text[256] = {};
  const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, text, sizeof text, nullptr);
  std::string message(text, length);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  // An unknown code leaves the text empty, so fallback "error " and code 12345 give "error 12345".
  return message.empty() ? fallback + std::to_string(code) : message;
}
