#pragma once

#include <windows.h>

#include <functional>

#include "platform/forms/win32/NativeControl.h"

// A control of our own window class that draws itself whole in WM_PAINT.
struct PaintedControl : NativeControl {
  // A container holds other controls and keeps their area out of its drawing.
  enum class Kind { Container, Picture };

  PaintedControl(Kind kind, std::function<void(HDC dc, const RECT& area)> paint);
  std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  std::function<void(HDC dc, const RECT& area)> paint;
  // Mouse clicks go through to the window beneath, as for a frame that is only drawn.
  bool passesMouse = false;
};
