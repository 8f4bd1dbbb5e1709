/*
 * Maps virtual key codes and shift states onto Qt's key and modifier values. QtKeyOf covers only
 * F1 to F12, letters, digits and four named keys, and throws std::invalid_argument for any other
 * code.
 */
#include "tests/support/qt/QtKeys.h"

#include <stdexcept>
#include <string>

Qt::Key QtKeyOf(uint16_t key) {
  if (key >= VirtualKey::F1 && key <= VirtualKey::F12) {
    // The offset from F1 carries over, e.g. F5 is F1 + 4 and gives Qt::Key_F1 + 4.
    return static_cast<Qt::Key>(Qt::Key_F1 + (key - VirtualKey::F1));
  }
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return static_cast<Qt::Key>(key);
  switch (key) {
    case 9:
      return Qt::Key_Tab;
    case VirtualKey::Return:
      return Qt::Key_Return;
    case VirtualKey::Escape:
      return Qt::Key_Escape;
    case VirtualKey::Space:
      return Qt::Key_Space;
    default:
      throw std::invalid_argument("no Qt key for virtual key " + std::to_string(key));
  }
}

Qt::KeyboardModifiers QtModifiersOf(TShiftState shift) {
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  if (shift.Contains(ShiftKey::Shift)) modifiers |= Qt::ShiftModifier;
  if (shift.Contains(ShiftKey::Ctrl)) modifiers |= Qt::ControlModifier;
  if (shift.Contains(ShiftKey::Alt)) modifiers |= Qt::AltModifier;
  return modifiers;
}
