#include "platform/forms/TEdit.h"

#include "platform/forms/win32/NativeControl.h"
#include "platform/forms/win32/WideText.h"

namespace {

// While the program sets the text, the box's change notice is not an edit of the operator's.
struct NativeEdit : NativeControl {
  NativeEdit()
      : NativeControl(CreateControlWindow(L"EDIT", ES_AUTOHSCROLL | WS_TABSTOP,
                                          WS_EX_CLIENTEDGE)) {}
  bool settingText = false;
};

}  // namespace

TEdit::TEdit(TComponent* owner) : TControl(owner, std::make_unique<NativeEdit>()) {
  SetHeight(kDefaultHeight);
  // Only the operator's edits replace the bytes; a text set by the program stays as it was set.
  Native().onCommand = [this](WORD notification) {
    const auto& edit = static_cast<const NativeEdit&>(Native());
    if (notification == EN_CHANGE && !edit.settingText) text_ = FromWide(WindowText(edit.hwnd));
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
