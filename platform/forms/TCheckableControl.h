#pragma once

#include <string>

#include "platform/forms/TControl.h"

// A control with a box that is checked or not: a check box or a radio button. The state is the
// control's own; the widget only shows it and tells of the operator's clicks, which each kind
// answers its own way. OnClick runs on every change of the state, by the operator or by the
// program, through the application's error guard: an error of the handler is shown, the state
// stays changed and the program goes on.
class TCheckableControl : public TControl {
 public:
  void SetCaption(const std::string& caption) override;
  bool Checked() const { return checked_; }
  // Tab stops at a check box, and of the radio buttons at the checked one.
  bool TabStop() const { return kind_ == Kind::CheckBox || checked_; }

  TNotifyEvent OnClick;

 protected:
  enum class Kind { CheckBox, RadioButton };
  TCheckableControl(TComponent* owner, Kind kind);

  // The operator clicked the control, or pressed the space bar on it.
  virtual void Clicked() = 0;
  // Shows the state, telling nobody.
  void SetState(bool checked);
  // Shows the state and runs OnClick, when it is a change.
  void ChangeState(bool checked);

 private:
  // The native call behind SetState: the widget shows the state, and takes Tab as TabStop says.
  void ShowChecked(bool checked);

  Kind kind_;
  bool checked_ = false;
};
