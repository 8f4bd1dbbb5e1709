/*
 * Checks a radio button, clearing its siblings first.
 */
#include "platform/forms/TRadioButton.h"

TRadioButton::TRadioButton(TComponent* owner) : TCheckableControl(owner, Kind::RadioButton) {}

void TRadioButton::SetChecked(bool checked) {
  // False is ignored, so a checked button is cleared only when a sibling is checked.
  if (!checked || Checked()) return;
  if (Parent() != nullptr) {
    for (TControl* sibling : Parent()->Controls()) {
      auto* radio = dynamic_cast<TRadioButton*>(sibling);
      if (radio != nullptr && radio != this) radio->SetState(false);
    }
  }
  ChangeState(true);
}
