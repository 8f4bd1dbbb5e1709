/*
 * Implements the behaviour of a top-level window that every backend shares: showing it, with
 * OnShow on each change from hidden to shown; closing it, which ends the application for the main
 * form; and handling keys. HandleKeyDown first passes the key through DispatchKeyDown, where
 * handlers can use it up by setting it to zero, and then applies Alt+F4 and Enter. The tab chain
 * and the default button both come from depth-first walks of the control tree.
 */
#include "platform/forms/TForm.h"

#include <algorithm>
#include <climits>

#include "platform/forms/TApplication.h"
#include "platform/forms/TButton.h"

// The parts of a form that are the same on every GUI backend: showing and closing, the icons of
// its border, how key presses are dispatched and which platform keys follow, the keyboard focus
// order, and the default button.

namespace {

std::vector<TControl*> InTabOrder(const std::vector<TControl*>& controls) {
  std::vector<TControl*> ordered = controls;
  std::stable_sort(ordered.begin(), ordered.end(), [](TControl* a, TControl* b) {
    // Controls with a negative tab order sort last, and the stable sort keeps ties in placement
    // order. For example, the orders 1, -1, 0 come out as 0, 1, -1.
    const int left = a->TabOrder() < 0 ? INT_MAX : a->TabOrder();
    const int right = b->TabOrder() < 0 ? INT_MAX : b->TabOrder();
    return left < right;
  });
  return ordered;
}

void AppendInTabOrder(const TControl& parent, std::vector<TControl*>& chain) {
  for (TControl* control : InTabOrder(parent.Controls())) {
    chain.push_back(control);
    AppendInTabOrder(*control, chain);
  }
}

TButton* FindDefaultButton(const TControl& parent) {
  for (TControl* control : parent.Controls()) {
    auto* button = dynamic_cast<TButton*>(control);
    if (button != nullptr && button->Default && button->Visible() && button->Enabled()) {
      return button;
    }
    // The search goes depth-first in placement order, not tab order; the first button found that
    // is default, visible and enabled wins.
    if (TButton* inside = FindDefaultButton(*control)) return inside;
  }
  return nullptr;
}

}  // namespace

TForm::~TForm() {
  // The controls' widgets live inside the form's window: they go first.
  DestroyComponents();
}

void TForm::Show() {
  if (!Showing()) {
    if (OnShow) OnShow(this);
    ShowNative();
  }
  BringToFront();
}

void TForm::SetBorderStyle(TFormBorderStyle style, TBorderIcons icons) {
  borderStyle_ = style;
  borderIcons_ = icons;
  const bool dialog = style == TFormBorderStyle::bsDialog;
  // The icons are stored as given even for a dialog, whose border shows only the system menu.
  ShowBorder(dialog, dialog ? TBorderIcons{true, false, false} : icons);
}

void TForm::Close() {
  Hide();
  if (Application->MainForm() == this) Application->Terminate();
}

uint16_t TForm::DispatchKeyDown(TControl* focused, uint16_t key, TShiftState shift) {
  if (KeyPreview && OnKeyDown) OnKeyDown(this, key, shift);
  // A preview handler that sets the key to zero keeps it from the focused control's handler.
  if (key == 0) return key;
  if (focused != nullptr && focused != this) {
    if (focused->OnKeyDown) focused->OnKeyDown(focused, key, shift);
  } else if (!KeyPreview && OnKeyDown) {
    OnKeyDown(this, key, shift);
  }
  return key;
}

bool TForm::HandleKeyDown(TControl* focused, uint16_t key, TShiftState shift) {
  key = DispatchKeyDown(focused, key, shift);
  if (key == 0) return true;
  if (key == VirtualKey::F4 && shift == TShiftState{ShiftKey::Alt}) {
    Close();
    return true;
  }
  if (key == VirtualKey::Return && shift == TShiftState{}) {
    TButton* button = dynamic_cast<TButton*>(focused);
    if (button == nullptr) button = DefaultButton();
    if (button == nullptr) return false;
    button->Click();
    return true;
  }
  return false;
}

std::vector<TControl*> TForm::ControlsInTabOrder() const {
  std::vector<TControl*> chain;
  AppendInTabOrder(*this, chain);
  return chain;
}

TButton* TForm::DefaultButton() const { return FindDefaultButton(*this); }
