/*
 * Forwards a control's bounds, state, tooltip and focus to the Qt widget it owns through native_.
 * The constructor links that widget to the control, and PlaceNativeOn moves it into the parent's
 * client widget.
 */
#include "platform/forms/TControl.h"

#include "platform/forms/qt/NativeControl.h"

// The native calls of a control on Qt widgets.

TControl::TControl(TComponent* owner, std::unique_ptr<NativeControl> native)
    : TComponent(owner), native_(native.release()) {
  LinkWidget(native_->widget, this);
}

void TControl::PlaceNativeOn(TControl* parent) {
  QWidget* widget = native_->widget;
  // Qt hides a widget whose parent changes, so the bounds are kept across setParent and the widget
  // is shown again on its new parent. Without a parent it stays hidden instead of becoming a
  // window.
  const QRect geometry = widget->geometry();
  widget->setParent(parent != nullptr ? parent->Native().ClientWidget() : nullptr);
  widget->setGeometry(geometry);
  if (parent != nullptr) widget->show();
}

int TControl::Left() const { return native_->widget->x(); }
int TControl::Top() const { return native_->widget->y(); }
int TControl::Width() const { return native_->widget->width(); }
int TControl::Height() const { return native_->widget->height(); }

void TControl::SetBounds(int left, int top, int width, int height) {
  native_->widget->setGeometry(left, top, width, height);
}

bool TControl::Enabled() const { return native_->widget->isEnabled(); }
void TControl::SetEnabled(bool enabled) { native_->widget->setEnabled(enabled); }
// False also when the control itself is set visible but an ancestor is hidden.
bool TControl::Visible() const { return native_->widget->isVisible(); }

void TControl::UpdateToolTip() {
  // With hints off the tooltip is cleared, but hint_ is kept for when they are turned on again.
  native_->widget->setToolTip(showHint_ ? ToQString(hint_) : QString());
}

bool TControl::Focused() const { return native_->widget->hasFocus(); }
void TControl::SetFocus() { native_->widget->setFocus(Qt::OtherFocusReason); }
