#pragma once

class QLineEdit;

// Makes a Qt line edit keep to one line as the native single-line edit of Windows does: what the
// operator pastes, drops or otherwise inserts keeps its first line, whatever follows its first
// CR or LF is left out. Qt's line edit would keep the breaks, and a value with a line break
// cannot be stored in the settings file. A text the program sets is not touched.
void KeepOperatorInputToOneLine(QLineEdit& edit);
