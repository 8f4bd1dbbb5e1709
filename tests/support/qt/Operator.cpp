/*
 * Drives real Qt widgets as an operator would: QTest makes key and mouse clicks and delivers them
 * at once on the calling thread, and the readers turn widget state (text, positions, frame
 * buttons, focus) back into the forms' types. Keys go to the focused widget, or to the active
 * window when nothing has focus, so focus has to be set first.
 */
#include "tests/support/Operator.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <stdexcept>

#include "platform/forms/TEdit.h"
#include "platform/forms/TForm.h"
#include "platform/forms/qt/NativeForm.h"
#include "tests/support/qt/QtKeys.h"

namespace {

QWidget* WidgetOf(const TControl& control) { return control.Native().widget; }

}  // namespace

namespace Operator {

void ShowActive(TForm& form) {
  form.Show();
  QWidget* window = NativeFormOf(form).window;
  QApplication::setActiveWindow(window);
  // Waits for the window system to report the window active and throws if it doesn't, since later
  // key presses need an active window to fall back on.
  if (!QTest::qWaitForWindowActive(window)) throw std::runtime_error("the form did not activate");
}

void FocusForm(TForm& form) { NativeFormOf(form).window->setFocus(); }

void FocusNothing() {
  if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
}

void Press(uint16_t key, TShiftState shift) {
  QWidget* target = QApplication::focusWidget();
  if (target == nullptr) target = QApplication::activeWindow();
  // Throws instead of losing the key when no widget has focus and no window is active.
  if (target == nullptr) throw std::runtime_error("no window takes the key");
  QTest::keyClick(target, QtKeyOf(key), QtModifiersOf(shift));
}

void Click(TControl& control) {
  QWidget* widget = WidgetOf(control);
  // Clicks 6 pixels in from the left edge at mid height, not at the centre.
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(6, widget->height() / 2));
}

void CloseBox(TForm& form) { NativeFormOf(form).window->close(); }

void TypeAtEnd(TEdit& edit, const std::string& text) {
  auto* widget = static_cast<QLineEdit*>(WidgetOf(edit));
  widget->setFocus();
  // End first, so the typed text is appended after what the field already holds.
  QTest::keyClick(widget, Qt::Key_End);
  QTest::keyClicks(widget, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void Paste(TEdit& edit, int cursor, const std::string& text) {
  auto* widget = static_cast<QLineEdit*>(WidgetOf(edit));
  widget->setFocus();
  widget->setCursorPosition(cursor);
  QGuiApplication::clipboard()->setText(
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  // The paste goes through the clipboard and Ctrl+V, so the field's own paste handling inserts at
  // the given cursor; whatever the clipboard held before is replaced.
  QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
}

std::string ShownText(const TEdit& edit) {
  return FromQString(static_cast<QLineEdit*>(WidgetOf(edit))->text());
}

Point PlaceInForm(TControl& control) {
  QWidget* client = control.ParentForm()->Native().widget;
  // Maps through global coordinates to get the control's top-left relative to its form's client
  // widget, whatever widgets lie between them.
  const QPoint place = client->mapFromGlobal(WidgetOf(control)->mapToGlobal(QPoint()));
  return {place.x(), place.y()};
}

Point WindowPlace(const TForm& form) {
  const QPoint place = NativeFormOf(form).window->pos();
  return {place.x(), place.y()};
}

TBorderIcons FrameIcons(const TForm& form) {
  const Qt::WindowFlags flags = NativeFormOf(form).window->windowFlags();
  // The order is close, minimize, maximize, each read from the window's flags.
  return {flags.testFlag(Qt::WindowCloseButtonHint), flags.testFlag(Qt::WindowMinimizeButtonHint),
          flags.testFlag(Qt::WindowMaximizeButtonHint)};
}

TControl* FocusedControl() { return ControlOfWidget(QApplication::focusWidget()); }

}  // namespace Operator
