/*
 * Shows the platform's modal boxes with Qt, each over the active window: a message, a one-line
 * text prompt and a file chooser. The two text boxes first wait for the font thread. Filters given
 * as "Description|pattern" pairs are turned into Qt name filters, and texts and file names cross
 * between std::string and QString.
 */
#include "platform/forms/qt/QtDialogService.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>

#include "platform/forms/qt/FontSetup.h"
#include "platform/forms/qt/NativeControl.h"
#include "platform/forms/qt/SingleLineEdit.h"

namespace {

QString PatternsAsQt(QString patterns) { return patterns.replace(';', ' ').trimmed(); }

}  // namespace

QString ToQtNameFilters(const std::string& filter) {
  const QStringList parts = ToQString(filter).split('|');
  QStringList filters;
  // Steps by pairs, dropping an unpaired last description: "Text|*.txt;*.log" gives "Text (*.txt
  // *.log)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString patterns = PatternsAsQt(parts[i + 1]);
    // Qt reads the patterns from the parentheses of the description when it has them.
    const bool named = parts[i].contains('(' + patterns + ')');
    filters << (named ? parts[i] : parts[i] + " (" + patterns + ")");
  }
  // Qt separates whole filters with double semicolons.
  return filters.join(";;");
}

void QtDialogService::ShowMessage(MessageKind kind, const std::string& text) {
  // Waits, when needed, for the font thread before the box measures its text.
  FontSetup::AwaitConfiguration();
  const bool error = kind == MessageKind::Error;
  QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Warning, error ? "Error" : "Warning",
                  ToQString(text), QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

std::string QtDialogService::InputBox(const std::string& caption, const std::string& prompt,
                                      const std::string& defaultText) {
  FontSetup::AwaitConfiguration();
  QInputDialog dialog(QApplication::activeWindow());
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(ToQString(caption));
  dialog.setLabelText(ToQString(prompt));
  dialog.setTextValue(ToQString(defaultText));
  // Its edit box is a line edit like the forms' own, and keeps to one line the same way. The
  // dialog's own copy of the text may lag behind the box's.
  auto* edit = dialog.findChild<QLineEdit*>();
  if (edit != nullptr) KeepOperatorInputToOneLine(*edit);
  // A cancelled box gives back the default text.
  if (dialog.exec() != QDialog::Accepted) return defaultText;
  return KeepBytesIfUnchanged(edit != nullptr ? edit->text() : dialog.textValue(), defaultText);
}

std::optional<std::string> QtDialogService::ChooseFileToOpen(const std::string& filter,
                                                             const std::string& lastFile) {
  // The last file is decoded as a local file name, and the chosen one is encoded back the same
  // way.
  const QString chosen =
      QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(),
                                   QFile::decodeName(lastFile.c_str()), ToQtNameFilters(filter));
  // Cancelling yields an empty name, reported as no choice.
  if (chosen.isEmpty()) return std::nullopt;
  return QFile::encodeName(chosen).toStdString();
}
