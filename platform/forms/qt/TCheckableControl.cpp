#include "platform/forms/TCheckableControl.h"

#include <QCheckBox>
#include <QRadioButton>

#include "platform/forms/qt/NativeControl.h"

namespace {

// A box that keeps its state when clicked and only says it was: the control decides and shows
// what follows. Radio buttons are not auto-exclusive for that reason.
template <class Box>
class ClickOnlyBox : public Box {
 protected:
  void nextCheckState() override {}
};

QAbstractButton* MakeBox(bool radio) {
  if (!radio) return new ClickOnlyBox<QCheckBox>;
  auto* box = new ClickOnlyBox<QRadioButton>;
  box->setAutoExclusive(false);
  return box;
}

QAbstractButton* BoxOf(const NativeControl& native) {
  return static_cast<QAbstractButton*>(native.widget.data());
}

}  // namespace

TCheckableControl::TCheckableControl(TComponent* owner, Kind kind)
    : TControl(owner, std::make_unique<NativeControl>(MakeBox(kind == Kind::RadioButton))),
      kind_(kind) {
  QObject::connect(BoxOf(Native()), &QAbstractButton::clicked, [this] { Clicked(); });
  ShowChecked(false);
}

void TCheckableControl::SetCaption(const std::string& caption) {
  TControl::SetCaption(caption);
  BoxOf(Native())->setText(ToQString(caption));
}

// A click still focuses a box that Tab passes by, as on Windows.
void TCheckableControl::ShowChecked(bool checked) {
  QAbstractButton* box = BoxOf(Native());
  box->setChecked(checked);
  box->setFocusPolicy(TabStop() ? Qt::StrongFocus : Qt::ClickFocus);
}
