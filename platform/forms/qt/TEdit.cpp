#include "platform/forms/TEdit.h"

#include <QLineEdit>

#include "platform/forms/qt/NativeControl.h"

namespace {
QLineEdit* EditOf(const NativeControl& native) {
  return static_cast<QLineEdit*>(native.widget.data());
}
}  // namespace

TEdit::TEdit(TComponent* owner) : TControl(owner, std::make_unique<NativeControl>(new QLineEdit)) {
  SetHeight(kDefaultHeight);
  // Only the operator's edits replace the bytes; a text set by the program stays as it was set.
  QObject::connect(EditOf(Native()), &QLineEdit::textEdited,
                   [this](const QString& text) { text_ = FromQString(text); });
}

void TEdit::SetText(const std::string& text) {
  text_ = text;
  EditOf(Native())->setText(ToQString(text));
}
