/*
 * Shows Windows' message box, its open-file dialog and an input box, each owned by the active
 * window, with a DisabledWindows object held for the whole call. Text goes from the program's
 * 8-bit strings to UTF-16 on the way in and back on the way out. The input box returns the
 * default's own bytes when the text was not edited. A chosen file name is converted strictly, so
 * it names the same file when the rest of the program opens it. The filter's bar-separated pairs
 * become the NUL-separated list that the dialog reads.
 */
#include "platform/forms/win32/Win32DialogService.h"

#include <windows.h>
#include <commdlg.h>

#include <stdexcept>
#include <vector>

#include "platform/forms/win32/DisabledWindows.h"
#include "platform/forms/win32/InputBoxWindow.h"
#include "platform/forms/win32/WideText.h"

namespace {

// Room for the longest path Windows takes with the "\\?\" prefix.
constexpr size_t kFileNameCapacity = 32768;

// "Text|*.txt" gives {"Text","*.txt"}, "a||b" gives {"a","","b"}, and an empty text gives one
// empty part.
std::vector<std::string> SplitAtBars(const std::string& text) {
  std::vector<std::string> parts(1);
  for (const char c : text) {
    if (c == '|') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

// The chosen file as the rest of the program opens it; a name that the code page cannot hold
// would open another file or none.
std::string FileNameOf(const std::wstring& chosen) {
  BOOL lossy = FALSE;
  const int length = static_cast<int>(chosen.size());
  // With WC_NO_BEST_FIT_CHARS, a character with no exact match sets lossy instead of being swapped
  // for a lookalike.
  const int bytes = ::WideCharToMultiByte(kFileNameCodePage, WC_NO_BEST_FIT_CHARS, chosen.data(),
                                          length, nullptr, 0, nullptr, &lossy);
  if (lossy) {
    throw std::runtime_error("The file name \"" + FromWide(chosen) +
                             "\" has characters that this system's code page lacks.");
  }
  std::string name(static_cast<size_t>(bytes), '\0');
  ::WideCharToMultiByte(kFileNameCodePage, WC_NO_BEST_FIT_CHARS, chosen.data(), length, name.data(),
                        bytes, nullptr, nullptr);
  return name;
}

std::optional<std::wstring> RunOpenDialog(const std::wstring& filter, const std::wstring& start) {
  // The start is cut short to leave room for the NUL, then padded with NULs to the buffer size
  // that the dialog writes into.
  std::wstring file = start.substr(0, kFileNameCapacity - 1);
  file.resize(kFileNameCapacity, L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = ::GetActiveWindow();
  // This lives until the function returns, so it covers the whole time the dialog is shown.
  const DisabledWindows others(dialog.hwndOwner);
  // An empty filter becomes nullptr, so the dialog shows no filter list.
  dialog.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.Flags =
      OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_EXPLORER;
  // c_str() cuts the text at the first NUL, which drops the padding.
  if (::GetOpenFileNameW(&dialog)) return std::wstring(file.c_str());
  const DWORD failure = ::CommDlgExtendedError();
  // Zero means the user cancelled. The retry below runs with an empty start, so it cannot retry a
  // second time.
  if (failure == 0) return std::nullopt;
  // The file chosen last may no longer make a name the dialog takes: it opens empty then.
  if (failure == FNERR_INVALIDFILENAME && !start.empty()) return RunOpenDialog(filter, {});
  throw std::runtime_error("The file dialog could not be shown: Error #" + std::to_string(failure));
}

}  // namespace

std::wstring ToOpenFileFilter(const std::string& filter) {
  const std::vector<std::string> parts = SplitAtBars(filter);
  std::wstring converted;
  // For {"Text","*.txt","All"}, i=0 adds the pair; at i=2 the test 3<3 fails, so "All" is dropped.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    converted += ToWide(parts[i]) + L'\0' + ToWide(parts[i + 1]) + L'\0';
  }
  // An empty result stays empty, which RunOpenDialog turns into no filter.
  if (!converted.empty()) converted += L'\0';
  return converted;
}

void Win32DialogService::ShowMessage(MessageKind kind, const std::string& text) {
  // Every kind other than Error is shown as a warning.
  const bool error = kind == MessageKind::Error;
  const HWND owner = ::GetActiveWindow();
  const DisabledWindows others(owner);
  ::MessageBoxW(owner, ToWide(text).c_str(), error ? L"Error" : L"Warning",
                MB_OK | (error ? MB_ICONERROR : MB_ICONWARNING));
}

std::string Win32DialogService::InputBox(const std::string& caption, const std::string& prompt,
                                         const std::string& defaultText) {
  const std::optional<std::wstring> edited =
      RunInputBox(ToWide(caption), ToWide(prompt), ToWide(defaultText));
  // A cancelled box returns the default unchanged.
  return edited ? KeepBytesIfUnchanged(*edited, defaultText) : defaultText;
}

std::optional<std::string> Win32DialogService::ChooseFileToOpen(const std::string& filter,
                                                                const std::string& lastFile) {
  // The last file goes through the same code page as the names that come back.
  const auto chosen = RunOpenDialog(ToOpenFileFilter(filter), ToWide(lastFile, kFileNameCodePage));
  if (!chosen) return std::nullopt;
  return FileNameOf(*chosen);
}
