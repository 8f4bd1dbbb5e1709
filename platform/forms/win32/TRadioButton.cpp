#include "platform/forms/TRadioButton.h"

#include "platform/forms/win32/NativeControl.h"
#include "platform/forms/win32/WideText.h"

namespace {

// A plain radio button: the group's exclusion is ours, among the radio buttons of one parent,
// since Windows' automatic ones follow the window order and the WS_GROUP styles instead.
std::unique_ptr<NativeControl> MakeRadioButton() {
  auto native =
      std::make_unique<NativeControl>(CreateControlWindow(L"BUTTON", BS_RADIOBUTTON | WS_TABSTOP));
  native->onButtonFace = true;
  return native;
}

void SetCheck(const TRadioButton& radio, bool checked) {
  ::SendMessageW(radio.Native().hwnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace

TRadioButton::TRadioButton(TComponent* owner) : TControl(owner, MakeRadioButton()) {
  Native().onCommand = [this](WORD notification) {
    if (notification == BN_CLICKED) SetChecked(true);
  };
}

void TRadioButton::SetCaption(const std::string& caption) {
  TControl::SetCaption(caption);
  SetWindowTextUtf8(Native().hwnd, caption);
}

bool TRadioButton::Checked() const {
  return ::SendMessageW(Native().hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// A checked radio button is unchecked only by checking another one beside it.
void TRadioButton::SetChecked(bool checked) {
  if (!checked || Checked()) return;
  if (Parent() != nullptr) {
    for (TControl* sibling : Parent()->Controls()) {
      auto* radio = dynamic_cast<TRadioButton*>(sibling);
      if (radio != nullptr && radio != this) SetCheck(*radio, false);
    }
  }
  SetCheck(*this, true);
  if (OnClick) OnClick(this);
}
