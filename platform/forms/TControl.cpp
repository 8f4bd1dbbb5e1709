#include "platform/forms/TControl.h"

#include "platform/forms/TForm.h"

// The parts of a control that are the same on every GUI backend.

void TControl::SetCaption(const std::string& caption) { caption_ = caption; }

void TControl::SetHint(const std::string& hint) {
  hint_ = hint;
  UpdateToolTip();
}

void TControl::SetShowHint(bool show) {
  showHint_ = show;
  UpdateToolTip();
}

TForm* TControl::ParentForm() {
  TControl* control = this;
  while (control->Parent() != nullptr) control = control->Parent();
  return dynamic_cast<TForm*>(control);
}
