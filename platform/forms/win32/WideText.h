#pragma once

#include <windows.h>

#include <string>

// The controls show text through the UTF-16 ("W") functions; the program keeps its text as
// bytes, which the windows read as UTF-8.
inline constexpr UINT kDisplayCodePage = CP_UTF8;
// File names go to the C runtime and the multimedia calls as 8-bit strings, which Windows reads
// in the ANSI code page.
inline constexpr UINT kFileNameCodePage = CP_ACP;

std::wstring ToWide(const std::string& text, UINT codePage = kDisplayCodePage);
std::string FromWide(const std::wstring& text, UINT codePage = kDisplayCodePage);

// The original bytes when the window still shows exactly them, else the window's text: bytes
// that are not valid UTF-8 survive a round trip through a window that was not edited.
std::string KeepBytesIfUnchanged(const std::wstring& shown, const std::string& original);

// The text of a window as UTF-16.
std::wstring WindowText(HWND window);
void SetWindowTextUtf8(HWND window, const std::string& text);
