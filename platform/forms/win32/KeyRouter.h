#pragma once

#include <windows.h>

#include "platform/forms/TShiftState.h"

// The modifier keys held with a key message, read when the message is taken from the queue:
// the thread's keyboard state has then reached that message.
TShiftState ShiftStateOf(const MSG& message);

// Gives a key press from the message loop to its form as the platform does: OnKeyDown first,
// then the platform's own keys (Alt+F4 closes the window, Enter clicks the focused or the default
// button, Tab and Shift+Tab move the focus). True when the key was used up and must not reach
// the window it was meant for.
bool RouteKeyDown(const MSG& message, TShiftState shift);

// What the message loop does with a message taken from the queue: a key press goes to its form
// first, then the message is translated and dispatched. Input held while the program was busy
// comes the same way, later, with the modifiers read when it was taken.
void HandleQueuedMessage(const MSG& message, TShiftState shift);
