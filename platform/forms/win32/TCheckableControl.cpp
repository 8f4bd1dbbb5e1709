#include "platform/forms/TCheckableControl.h"

#include "platform/forms/win32/NativeControl.h"
#include "platform/forms/win32/WideText.h"

namespace {

// Plain boxes, which keep their state when clicked and only tell the parent: the control
// decides and shows what follows. Windows' automatic radio buttons would group by the window
// order and the WS_GROUP styles instead of by parent.
std::unique_ptr<NativeControl> MakeBox(bool radio) {
  const DWORD style = (radio ? BS_RADIOBUTTON : BS_CHECKBOX) | WS_TABSTOP;
  auto native = std::make_unique<NativeControl>(CreateControlWindow(L"BUTTON", style));
  native->onButtonFace = true;
  return native;
}

}  // namespace

TCheckableControl::TCheckableControl(TComponent* owner, Kind kind)
    : TControl(owner, MakeBox(kind == Kind::RadioButton)), kind_(kind) {
  // A mouse click, the space bar and BM_CLICK all come as BN_CLICKED.
  Native().onCommand = [this](WORD notification) {
    if (notification == BN_CLICKED) Clicked();
  };
}

void TCheckableControl::SetCaption(const std::string& caption) {
  TControl::SetCaption(caption);
  SetWindowTextUtf8(Native().hwnd, caption);
}

void TCheckableControl::ShowChecked(bool checked) {
  ::SendMessageW(Native().hwnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}
