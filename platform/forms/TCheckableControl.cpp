/*
 * Keeps the checked state and shows it; only ChangeState, and only on a real change, runs OnClick
 * under the error guard.
 */
#include "platform/forms/TCheckableControl.h"

#include "platform/forms/TApplication.h"

void TCheckableControl::SetState(bool checked) {
  checked_ = checked;
  ShowChecked(checked);
}

void TCheckableControl::ChangeState(bool checked) {
  if (checked == checked_) return;
  SetState(checked);
  Application->Guard([this] {
    if (OnClick) OnClick(this);
  });
}
