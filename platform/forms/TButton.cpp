#include "platform/forms/TButton.h"

// A disabled button takes no clicks from the operator, so none from the program either: F1 to
// F7 click the message buttons through here.
void TButton::Click() {
  if (!Enabled()) return;
  if (OnClick) OnClick(this);
}
