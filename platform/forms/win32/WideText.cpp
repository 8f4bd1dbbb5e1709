/*
 * Converts between the program's 8-bit text and the UTF-16 used by windows, in the code page the
 * caller picks, and reads or sets window text. Each conversion first asks Windows for the output
 * length, then converts into a buffer of exactly that size. Lengths above INT_MAX are refused,
 * because the Windows calls take int counts.
 */
#include "platform/forms/win32/WideText.h"

#include <climits>
#include <stdexcept>

namespace {

int LengthAsInt(size_t length) {
  if (length > INT_MAX) throw std::length_error("The text is too long for a window.");
  return static_cast<int>(length);
}

}  // namespace

std::wstring ToWide(const std::string& text, UINT codePage) {
  // An empty input returns early, since a zero length makes the conversion call fail.
  if (text.empty()) return {};
  const int length = LengthAsInt(text.size());
  // If the count fails it is 0, which gives an empty result.
  const int wideLength = ::MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
  std::wstring wide(static_cast<size_t>(wideLength), L'\0');
  ::MultiByteToWideChar(codePage, 0, text.data(), length, wide.data(), wideLength);
  return wide;
}

std::string FromWide(const std::wstring& text, UINT codePage) {
  if (text.empty()) return {};
  const int length = LengthAsInt(text.size());
  const int byteLength =
      ::WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(byteLength), '\0');
  ::WideCharToMultiByte(codePage, 0, text.data(), length, bytes.data(), byteLength, nullptr,
                        nullptr);
  return bytes;
}

std::string KeepBytesIfUnchanged(const std::wstring& shown, const std::string& original) {
  return shown == ToWide(original) ? original : FromWide(shown);
}

std::wstring WindowText(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  // The +1 leaves room for the NUL that GetWindowTextW writes. Resizing to the copied count drops
  // it, and also trims the text if it got shorter between the two calls.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int copied = ::GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<size_t>(copied < 0 ? 0 : copied));
  return text;
}

void SetWindowTextUtf8(HWND window, const std::string& text) {
  ::SetWindowTextW(window, ToWide(text).c_str());
}
