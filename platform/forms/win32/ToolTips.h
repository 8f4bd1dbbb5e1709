#pragma once

#include <windows.h>

#include <string>

struct NativeControl;

// A tooltip window over a form, made when its first control shows a hint.
HWND CreateToolTipWindow(HWND form);

// The control's hint in the tooltip window of its form, replacing what it showed before.
void AddHintTool(NativeControl& native, HWND toolTip, HWND form, const std::string& hint);
void RemoveHintTool(NativeControl& native);
