#pragma once

#include <windows.h>

#include <string>

// The controls show text through the UTF-16 ("W") functions; the program keeps its text as
// 8-bit bytes in the system's ANSI code page, the one Windows' own 8-bit calls use: a path typed
// into a box then opens with sndPlaySoundA and the C runtime as it reads, and a settings.ini
// written on Windows keeps the encoding that Windows programs give such files.
inline constexpr UINT kDisplayCodePage = CP_ACP;
// File names go to the C runtime and the multimedia calls as 8-bit strings, which Windows reads
// in the ANSI code page.
inline constexpr UINT kFileNameCodePage = CP_ACP;

std::wstring ToWide(const std::string& text, UINT codePage = kDisplayCodePage);
std::string FromWide(const std::wstring& text, UINT codePage = kDisplayCodePage);

// The original bytes when the window still shows exactly them, else the window's text: bytes
// that the code page cannot show survive a round trip through a window that was not edited.
std::string KeepBytesIfUnchanged(const std::wstring& shown, const std::string& original);

// The text of a window as UTF-16.
std::wstring WindowText(HWND window);
void SetWindowTextUtf8(HWND window, const std::string& text);
