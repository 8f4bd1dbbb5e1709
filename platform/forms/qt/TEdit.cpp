#include "platform/forms/TEdit.h"

#include <QLineEdit>

#include "platform/forms/qt/NativeControl.h"
#include "platform/forms/qt/SingleLineEdit.h"

namespace {
QLineEdit* EditOf(const NativeControl& native) {
  return static_cast<QLineEdit*>(native.widget.data());
}
}  // namespace

TEdit::TEdit(TComponent* owner) : TControl(owner, std::make_unique<NativeControl>(new QLineEdit)) {
  SetHeight(kDefaultHeight);
  QLineEdit* edit = EditOf(Native());
  KeepOperatorInputToOneLine(*edit);
  // Only the operator's edits replace the bytes; a text set by the program stays as it was set.
  QObject::connect(edit, &QLineEdit::textEdited,
                   [this, edit] { text_ = FromQString(edit->text()); });
}

void TEdit::SetText(const std::string& text) {
  text_ = text;
  EditOf(Native())->setText(ToQString(text));
}
