/*
 * Backs a radio button with a QRadioButton. Qt's auto-exclusion unchecks the siblings, and OnClick
 * is reported only for the button that becomes checked.
 */
#include "platform/forms/TRadioButton.h"

#include <QRadioButton>

#include "platform/forms/TApplication.h"
#include "platform/forms/qt/NativeControl.h"

namespace {
QRadioButton* RadioOf(const NativeControl& native) {
  return static_cast<QRadioButton*>(native.widget.data());
}
}  // namespace

TRadioButton::TRadioButton(TComponent* owner)
    : TControl(owner, std::make_unique<NativeControl>(new QRadioButton)) {
  // Radio buttons on one parent exclude each other: Qt's auto-exclusive buttons do just that.
  QObject::connect(RadioOf(Native()), &QRadioButton::toggled, [this](bool checked) {
    // A sibling's check also sends toggled(false) to the button it unchecks; skipping that case
    // gives one OnClick per change.
    if (!checked) return;
    Application->Guard([this] {
      if (OnClick) OnClick(this);
    });
  });
}

void TRadioButton::SetCaption(const std::string& caption) {
  TControl::SetCaption(caption);
  RadioOf(Native())->setText(ToQString(caption));
}

bool TRadioButton::Checked() const { return RadioOf(Native())->isChecked(); }

// Checking from code also fires toggled, and so OnClick.
void TRadioButton::SetChecked(bool checked) { RadioOf(Native())->setChecked(checked); }
