#pragma once

#include <QKeyEvent>

#include "platform/forms/TShiftState.h"

// The Windows virtual key code of a Qt key event, 0 for keys without one.
uint16_t VirtualKeyOf(const QKeyEvent& event);
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers);
