#include "platform/forms/qt/SingleLineEdit.h"

#include <QLineEdit>
#include <string_view>

#include "platform/forms/SingleLineInsertion.h"

namespace {

void DropInsertedLinesAfterTheFirst(QLineEdit& edit) {
  QString text = edit.text();
  const int caret = edit.cursorPosition();
  const std::u16string_view view(reinterpret_cast<const char16_t*>(text.utf16()),
                                 static_cast<size_t>(text.size()));
  const auto start = InsertedLinesStart(view, static_cast<size_t>(caret));
  if (!start) return;
  const int from = static_cast<int>(*start);
  text.remove(from, caret - from);
  // Not an edit of the operator's: textEdited does not fire again.
  edit.setText(text);
  edit.setCursorPosition(from);
}

}  // namespace

void KeepOperatorInputToOneLine(QLineEdit& edit) {
  // textEdited fires for the operator's changes only, before any later handler of the same
  // signal that the caller connects, which then sees the shortened text.
  QObject::connect(&edit, &QLineEdit::textEdited,
                   [&edit] { DropInsertedLinesAfterTheFirst(edit); });
}
