/*
 * Turns Qt key events into Windows virtual key codes and Qt modifiers into a TShiftState, so that
 * key handling written for Windows codes runs on Qt.
 */
#include "platform/forms/qt/VirtualKeys.h"

uint16_t VirtualKeyOf(const QKeyEvent& event) {
  const int key = event.key();
  // Qt numbers F1 to F24 in a row, so offsets carry over: Key_F5 gives VirtualKey::F1 + 4.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
    return static_cast<uint16_t>(VirtualKey::F1 + key - Qt::Key_F1);
  // Letters map to the upper-case character, e.g. Key_C gives 'C', whether or not Shift is held;
  // digits map to '0' to '9' in the same way.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<uint16_t>('A' + key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<uint16_t>('0' + key - Qt::Key_0);
  switch (key) {
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab; it maps to Tab, and the Shift modifier carries the
    // direction.
    case Qt::Key_Backtab:
      return 9;
    case Qt::Key_Return:
    // The main Return key and the keypad Enter give the same code.
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Shift:
      return 16;
    case Qt::Key_Control:
      return 17;
    case Qt::Key_Alt:
      return 18;
    case Qt::Key_Pause:
      return 19;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Space:
      return 32;
    case Qt::Key_PageUp:
      return 33;
    case Qt::Key_PageDown:
      return 34;
    case Qt::Key_End:
      return 35;
    case Qt::Key_Home:
      return 36;
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return 38;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return 40;
    case Qt::Key_Insert:
      return 45;
    case Qt::Key_Delete:
      return 46;
    default:
      return 0;
  }
}

// Each modifier is added on its own, so Ctrl+Shift sets both. Qt's Meta modifier is not mapped.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers) {
  TShiftState state;
  if (modifiers & Qt::ShiftModifier) state = state.With(ShiftKey::Shift);
  if (modifiers & Qt::AltModifier) state = state.With(ShiftKey::Alt);
  if (modifiers & Qt::ControlModifier) state = state.With(ShiftKey::Ctrl);
  return state;
}
