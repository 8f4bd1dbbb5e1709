#pragma once

#include <string>

// The program's 8-bit text is in the system's ANSI code page on Windows (paths, captions,
// settings.ini); the system's wide calls and a UTF-8 log file need it converted.
std::wstring WideFromAnsi(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);
