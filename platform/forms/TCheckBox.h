#pragma once

#include "platform/forms/TCheckableControl.h"

// A check box. A click turns it over; OnClick runs whenever its state changes.
class TCheckBox : public TCheckableControl {
 public:
  explicit TCheckBox(TComponent* owner);

  void SetChecked(bool checked) { ChangeState(checked); }

 private:
  void Clicked() override { SetChecked(!Checked()); }
};
