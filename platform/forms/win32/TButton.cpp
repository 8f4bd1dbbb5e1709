#include "platform/forms/TButton.h"

#include "platform/forms/win32/NativeControl.h"
#include "platform/forms/win32/WideText.h"

TButton::TButton(TComponent* owner)
    : TButton(owner, std::make_unique<NativeControl>(
                         CreateControlWindow(L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP))) {}

TButton::TButton(TComponent* owner, std::unique_ptr<NativeControl> native)
    : TControl(owner, std::move(native)) {
  ConnectClicked();
}

// A mouse click, the space bar and BM_CLICK all come as BN_CLICKED; Enter is the form's.
void TButton::ConnectClicked() {
  Native().onCommand = [this](WORD notification) {
    if (notification == BN_CLICKED) Click();
  };
}

void TButton::SetCaption(const std::string& caption) {
  TControl::SetCaption(caption);
  SetWindowTextUtf8(Native().hwnd, caption);
}
