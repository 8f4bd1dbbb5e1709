#pragma once

#include "platform/forms/TCheckableControl.h"

// A radio button. Checking one unchecks the radio buttons beside it on the same parent; a
// checked one cannot be unchecked but by checking another. OnClick runs when it becomes
// checked, not for those it unchecks.
class TRadioButton : public TCheckableControl {
 public:
  explicit TRadioButton(TComponent* owner);

  void SetChecked(bool checked);

 private:
  void Clicked() override { SetChecked(true); }
};
