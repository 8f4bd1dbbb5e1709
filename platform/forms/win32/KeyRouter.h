#pragma once

#include <windows.h>

// Gives a key press from the message loop to its form as the platform does: OnKeyDown first,
// then the platform's own keys (Alt+F4 closes the window, Enter clicks the focused or the default
// button, Tab and Shift+Tab move the focus). True when the key was used up and must not reach
// the window it was meant for.
bool RouteKeyDown(const MSG& message);
