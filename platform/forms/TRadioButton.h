#pragma once

#include "platform/forms/TControl.h"

// A radio button. Checking one unchecks the radio buttons beside it on the same parent; a
// checked one cannot be unchecked but by checking another.
class TRadioButton : public TControl {
 public:
  explicit TRadioButton(TComponent* owner);

  void SetCaption(const std::string& caption) override;
  bool Checked() const;
  void SetChecked(bool checked);

  TNotifyEvent OnClick;
};
