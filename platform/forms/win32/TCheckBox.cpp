#include "platform/forms/TCheckBox.h"

#include "platform/forms/win32/NativeControl.h"
#include "platform/forms/win32/WideText.h"

namespace {

std::unique_ptr<NativeControl> MakeCheckBox() {
  auto native =
      std::make_unique<NativeControl>(CreateControlWindow(L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP));
  native->onButtonFace = true;
  return native;
}

}  // namespace

TCheckBox::TCheckBox(TComponent* owner) : TControl(owner, MakeCheckBox()) {
  // The box has already changed its state when it tells its parent of the click.
  Native().onCommand = [this](WORD notification) {
    if (notification == BN_CLICKED && OnClick) OnClick(this);
  };
}

void TCheckBox::SetCaption(const std::string& caption) {
  TControl::SetCaption(caption);
  SetWindowTextUtf8(Native().hwnd, caption);
}

bool TCheckBox::Checked() const {
  return ::SendMessageW(Native().hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Windows tells nothing of a state set by the program; OnClick runs all the same.
void TCheckBox::SetChecked(bool checked) {
  if (checked == Checked()) return;
  ::SendMessageW(Native().hwnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  if (OnClick) OnClick(this);
}
