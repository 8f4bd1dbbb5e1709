#include "platform/forms/TControl.h"

#include <algorithm>

#include "platform/forms/TForm.h"

// The parts of a control that are the same on every GUI backend: the tree of parents and
// children, the caption and hint it keeps, and the place set one side at a time.

TControl::~TControl() {
  if (parent_ != nullptr) std::erase(parent_->children_, this);
  for (TControl* child : children_) child->parent_ = nullptr;
}

void TControl::SetParent(TControl* parent) {
  if (parent_ != nullptr) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent != nullptr) parent->children_.push_back(this);
  PlaceNativeOn(parent);
  ParentChanged();
}

void TControl::SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
void TControl::SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
void TControl::SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
void TControl::SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }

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
