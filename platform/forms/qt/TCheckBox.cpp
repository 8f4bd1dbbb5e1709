/*
 * Backs a check box with a QCheckBox and reports each change of its state through OnClick, run
 * inside the application's Guard.
 */
#include "platform/forms/TCheckBox.h"

#include <QCheckBox>

#include "platform/forms/TApplication.h"
#include "platform/forms/qt/NativeControl.h"

namespace {
QCheckBox* CheckBoxOf(const NativeControl& native) {
  return static_cast<QCheckBox*>(native.widget.data());
}
}  // namespace

TCheckBox::TCheckBox(TComponent* owner)
    : TControl(owner, std::make_unique<NativeControl>(new QCheckBox)) {
  // toggled also fires when SetChecked changes the state, so OnClick runs for the program's
  // changes too, but not when the state stays the same.
  QObject::connect(CheckBoxOf(Native()), &QCheckBox::toggled, [this](bool) {
    Application->Guard([this] {
      if (OnClick) OnClick(this);
    });
  });
}

void TCheckBox::SetCaption(const std::string& caption) {
  TControl::SetCaption(caption);
  CheckBoxOf(Native())->setText(ToQString(caption));
}

bool TCheckBox::Checked() const { return CheckBoxOf(Native())->isChecked(); }

void TCheckBox::SetChecked(bool checked) { CheckBoxOf(Native())->setChecked(checked); }
