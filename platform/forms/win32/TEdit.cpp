#include "platform/forms/TEdit.h"

#include <string_view>

#include "platform/forms/SingleLineInsertion.h"
#include "platform/forms/win32/NativeControl.h"
#include "platform/forms/win32/WideText.h"

namespace {

// While the program sets the text, the box's change notice is not an edit of the operator's.
struct NativeEdit : NativeControl {
  NativeEdit()
      : NativeControl(CreateControlWindow(L"EDIT", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE)) {
  }
  bool settingText = false;
};

// The native box keeps the first line of a paste that holds a line feed, but keeps a lone CR,
// and takes whatever else inserts text as it comes: the rest goes here, as on the Qt backend.
std::wstring KeepToOneLine(NativeEdit& edit) {
  std::wstring shown = WindowText(edit.hwnd);
  DWORD caret = 0;
  ::SendMessageW(edit.hwnd, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&caret));
  if (const auto start = InsertedLinesStart(std::wstring_view(shown), caret)) {
    shown.erase(*start, caret - *start);
    edit.settingText = true;
    ::SetWindowTextW(edit.hwnd, shown.c_str());
    ::SendMessageW(edit.hwnd, EM_SETSEL, *start, *start);
    edit.settingText = false;
  }
  return shown;
}

}  // namespace

TEdit::TEdit(TComponent* owner) : TControl(owner, std::make_unique<NativeEdit>()) {
  SetHeight(kDefaultHeight);
  // Only the operator's edits replace the bytes; a text set by the program stays as it was set.
  Native().onCommand = [this](WORD notification) {
    auto& edit = static_cast<NativeEdit&>(Native());
    if (notification == EN_CHANGE && !edit.settingText) text_ = FromWide(KeepToOneLine(edit));
  };
}

void TEdit::SetText(const std::string& text) {
  text_ = text;
  const std::wstring shown = ToWide(text);
  auto& edit = static_cast<NativeEdit&>(Native());
  edit.settingText = true;
  ::SetWindowTextW(edit.hwnd, shown.c_str());
  edit.settingText = false;
}
