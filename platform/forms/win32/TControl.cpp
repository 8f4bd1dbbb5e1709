/*
 * Carries a control's geometry, enabling, visibility, focus and hint onto its native window. The
 * control takes the NativeControl and links it back to itself, so window messages reach it.
 * PlaceNativeOn moves the window under its new parent, or back to the application window, and then
 * applies the form's font and hint again.
 */
#include "platform/forms/TControl.h"

#include "platform/forms/TForm.h"
#include "platform/forms/win32/NativeForm.h"
#include "platform/forms/win32/ToolTips.h"
#include "platform/forms/win32/WindowClasses.h"

// The native calls of a control on Windows API windows.

TControl::TControl(TComponent* owner, std::unique_ptr<NativeControl> native)
    : TComponent(owner), native_(native.release()) {
  // The link back that ControlOfWindow returns for this control's windows.
  native_->control = this;
}

void TControl::PlaceNativeOn(TControl* parent) {
  // The offsets in the old parent are read before SetParent and set again after it, so the control
  // keeps its left and top in the new parent.
  const RECT bounds = native_->Bounds();
  ::SetParent(native_->hwnd,
              parent != nullptr ? parent->Native().ClientWindow() : ApplicationWindow::Handle());
  native_->SetBounds(bounds.left, bounds.top, bounds.right - bounds.left,
                     bounds.bottom - bounds.top);
  TForm* form = ParentForm();
  // Only a control that is on a form gets a form font.
  if (form != nullptr) ApplyFont(*this, NativeFormOf(*form).font.Handle());
  UpdateToolTip();
}

int TControl::Left() const { return native_->Bounds().left; }
int TControl::Top() const { return native_->Bounds().top; }
int TControl::Width() const {
  const RECT bounds = native_->Bounds();
  return bounds.right - bounds.left;
}
int TControl::Height() const {
  const RECT bounds = native_->Bounds();
  return bounds.bottom - bounds.top;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  native_->SetBounds(left, top, width, height);
}

bool TControl::Enabled() const { return ::IsWindowEnabled(native_->hwnd) != FALSE; }

void TControl::SetEnabled(bool enabled) {
  ::EnableWindow(native_->hwnd, enabled ? TRUE : FALSE);
  // Owner-drawn buttons show their disabled glyph only once drawn again.
  ::InvalidateRect(native_->hwnd, nullptr, TRUE);
}

bool TControl::Visible() const { return ::IsWindowVisible(native_->hwnd) != FALSE; }

// The hint shows in the tooltip window of the control's form, once the control is on one.
void TControl::UpdateToolTip() {
  TForm* form = ParentForm();
  // No tool when hints are off, the hint is empty, the control is not on a form, or the control is
  // the form itself.
  if (!showHint_ || hint_.empty() || form == nullptr || form == this) {
    RemoveHintTool(*native_);
    return;
  }
  NativeForm& nativeForm = NativeFormOf(*form);
  AddHintTool(*native_, nativeForm.HintWindow(), nativeForm.hwnd, hint_);
}

// True only when the control's own window has the focus, not one of its children.
bool TControl::Focused() const { return ::GetFocus() == native_->hwnd; }
void TControl::SetFocus() { ::SetFocus(native_->hwnd); }
