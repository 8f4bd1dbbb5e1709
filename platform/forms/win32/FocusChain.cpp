/*
 * Walks a form's controls in the order ControlsInTabOrder gives them and focuses their native
 * windows with SetFocus. TakesFocus is the test both walks share.
 */
#include "platform/forms/win32/FocusChain.h"

#include <algorithm>
#include <vector>

#include "platform/forms/TButton.h"
#include "platform/forms/TCheckableControl.h"
#include "platform/forms/TEdit.h"
#include "platform/forms/TForm.h"
#include "platform/forms/win32/NativeControl.h"

bool TakesFocus(const TControl& control) {
  if (!control.Enabled() || !control.Visible()) return false;
  // Check boxes and radio buttons follow their TabStop setting. Any other kind of control besides
  // buttons and edit boxes never takes the focus here.
  if (const auto* box = dynamic_cast<const TCheckableControl*>(&control)) return box->TabStop();
  return dynamic_cast<const TButton*>(&control) != nullptr ||
         dynamic_cast<const TEdit*>(&control) != nullptr;
}

void FocusFirstControl(const TForm& form) {
  for (TControl* control : form.ControlsInTabOrder()) {
    if (TakesFocus(*control)) {
      ::SetFocus(control->Native().hwnd);
      return;
    }
  }
  ::SetFocus(form.Native().hwnd);
}

void MoveFocus(const TForm& form, const TControl* from, bool backwards) {
  std::vector<TControl*> chain = form.ControlsInTabOrder();
  // Reversed, a backward move is the same forward walk.
  if (backwards) std::reverse(chain.begin(), chain.end());
  const auto at = std::find(chain.begin(), chain.end(), from);
  // From the form itself, or from a control that is not in the chain, the chain starts over.
  const size_t start = at == chain.end() ? 0 : static_cast<size_t>(at - chain.begin()) + 1;
  // When no control takes the focus, the focus stays where it was; an empty chain runs no step, so
  // the modulo never divides by zero.
  for (size_t step = 0; step < chain.size(); ++step) {
    TControl* candidate = chain[(start + step) % chain.size()];
    if (TakesFocus(*candidate)) {
      ::SetFocus(candidate->Native().hwnd);
      return;
    }
  }
}
