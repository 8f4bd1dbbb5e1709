/*
 * Constructs a check box as the check-box kind of checkable control.
 */
#include "platform/forms/TCheckBox.h"

TCheckBox::TCheckBox(TComponent* owner) : TCheckableControl(owner, Kind::CheckBox) {}
