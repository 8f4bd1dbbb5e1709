#include "platform/forms/qt/SingleLineEdit.h"

#include <QLineEdit>

namespace {

// An insertion ends at the cursor; a break in front of it came with the insertion (the box
// holds none of the operator's own). From the first break to the cursor goes.
void DropInsertedLinesAfterTheFirst(QLineEdit& edit) {
  QString text = edit.text();
  const int cursor = edit.cursorPosition();
  int lineBreak = -1;
  for (int i = 0; i < cursor && i < text.size(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      lineBreak = i;
      break;
    }
  }
  if (lineBreak < 0) return;
  text.remove(lineBreak, cursor - lineBreak);
  // Not an edit of the operator's: textEdited does not fire again.
  edit.setText(text);
  edit.setCursorPosition(lineBreak);
}

}  // namespace

void KeepOperatorInputToOneLine(QLineEdit& edit) {
  // textEdited fires for the operator's changes only, before any later handler of the same
  // signal that the caller connects, which then sees the shortened text.
  QObject::connect(&edit, &QLineEdit::textEdited,
                   [&edit] { DropInsertedLinesAfterTheFirst(edit); });
}
