#include "platform/forms/TMenuItem.h"

// The parts of a menu entry that are the same on every GUI backend.

void TMenuItem::Click() {
  if (OnClick) OnClick(this);
}
