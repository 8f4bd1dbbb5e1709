#include "platform/forms/TControl.h"

#include <algorithm>

#include "platform/forms/TForm.h"
#include "platform/forms/qt/NativeControl.h"

TControl::TControl(TComponent* owner, std::unique_ptr<NativeControl> native)
    : TComponent(owner), native_(std::move(native)) {
  LinkWidget(native_->widget, this);
}

TControl::~TControl() {
  if (parent_ != nullptr) std::erase(parent_->children_, this);
  for (TControl* child : children_) child->parent_ = nullptr;
}

void TControl::SetParent(TControl* parent) {
  if (parent_ != nullptr) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent != nullptr) parent->children_.push_back(this);
  QWidget* widget = native_->widget;
  const QRect geometry = widget->geometry();
  widget->setParent(parent != nullptr ? parent->Native().ClientWidget() : nullptr);
  widget->setGeometry(geometry);
  if (parent != nullptr) widget->show();
  ParentChanged();
}

int TControl::Left() const { return native_->widget->x(); }
int TControl::Top() const { return native_->widget->y(); }
int TControl::Width() const { return native_->widget->width(); }
int TControl::Height() const { return native_->widget->height(); }
void TControl::SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
void TControl::SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
void TControl::SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
void TControl::SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }

void TControl::SetBounds(int left, int top, int width, int height) {
  native_->widget->setGeometry(left, top, width, height);
}

bool TControl::Enabled() const { return native_->widget->isEnabled(); }
void TControl::SetEnabled(bool enabled) { native_->widget->setEnabled(enabled); }
bool TControl::Visible() const { return native_->widget->isVisible(); }

void TControl::UpdateToolTip() {
  native_->widget->setToolTip(showHint_ ? ToQString(hint_) : QString());
}

bool TControl::Focused() const { return native_->widget->hasFocus(); }
void TControl::SetFocus() { native_->widget->setFocus(Qt::OtherFocusReason); }
