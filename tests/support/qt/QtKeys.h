#pragma once

#include <QKeySequence>
#include <cstdint>

#include "platform/forms/TShiftState.h"

// The Qt key of a virtual key code, for the keys the tests press; throws for any other.
Qt::Key QtKeyOf(uint16_t key);
Qt::KeyboardModifiers QtModifiersOf(TShiftState shift);
