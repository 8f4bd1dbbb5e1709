#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/components/TComponent.h"
#include "platform/forms/TShiftState.h"

struct NativeControl;
class TForm;

// Deletes the widget behind a control, whose type only the backend knows.
struct NativeControlDeleter {
  void operator()(NativeControl* native) const;
};

// A visible control: its place in pixels relative to its parent's client area, its caption,
// and the key event. The widget behind it belongs to the toolkit's backend, which supplies the
// native calls (the constructor, PlaceNativeOn and the place, state and focus of the widget);
// the rest is written once, in TControl.cpp.
class TControl : public TComponent {
 public:
  ~TControl() override;

  TControl* Parent() const { return parent_; }
  void SetParent(TControl* parent);

  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);
  void SetBounds(int left, int top, int width, int height);

  const std::string& Caption() const { return caption_; }
  virtual void SetCaption(const std::string& caption);

  bool Enabled() const;
  void SetEnabled(bool enabled);
  bool Visible() const;

  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool show);

  bool Focused() const;
  void SetFocus();

  // The place in the keyboard focus order among the controls of the same parent; controls
  // without one follow in the order they were placed on the parent.
  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int order) { tabOrder_ = order; }
  const std::vector<TControl*>& Controls() const { return children_; }

  // The form the control sits on, itself for a form.
  TForm* ParentForm();

  TKeyEvent OnKeyDown;

  NativeControl& Native() const { return *native_; }

 protected:
  TControl(TComponent* owner, std::unique_ptr<NativeControl> native);
  // The control now sits on another parent, whose font it takes.
  virtual void ParentChanged() {}

 private:
  // Puts the widget into the parent's client area (the application's, for none), at the same
  // place relative to it, with what it takes from the parent's form.
  void PlaceNativeOn(TControl* parent);
  void UpdateToolTip();

  std::unique_ptr<NativeControl, NativeControlDeleter> native_;
  TControl* parent_ = nullptr;
  std::vector<TControl*> children_;
  int tabOrder_ = -1;
  std::string caption_;
  std::string hint_;
  bool showHint_ = false;
};
