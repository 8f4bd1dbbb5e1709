#pragma once

#include "platform/forms/TControl.h"

// A push button. A mouse click, the space bar on the focused button, and Click() all run OnClick.
class TButton : public TControl {
 public:
  explicit TButton(TComponent* owner);

  void SetCaption(const std::string& caption) override;

  // Clicks the button as the operator would: runs OnClick with the button as sender, unless the
  // button is disabled, when nothing happens.
  void Click();

  // The form's default button: Enter clicks it unless another button has the focus.
  bool Default = false;

  TNotifyEvent OnClick;

 protected:
  TButton(TComponent* owner, std::unique_ptr<NativeControl> native);

 private:
  void ConnectClicked();
};
