#pragma once

#include "platform/forms/TControl.h"

// A check box. OnClick runs whenever its state changes: by the operator, or by the program.
class TCheckBox : public TControl {
 public:
  explicit TCheckBox(TComponent* owner);

  void SetCaption(const std::string& caption) override;
  bool Checked() const;
  void SetChecked(bool checked);

  TNotifyEvent OnClick;
};
