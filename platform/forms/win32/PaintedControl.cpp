/*
 * Makes windows of the framework's own painted classes and answers their paint and hit-test
 * messages; every other message returns nullopt and goes to Windows.
 */
#include "platform/forms/win32/PaintedControl.h"

#include "platform/forms/win32/WindowClasses.h"

namespace {

HWND CreatePaintedWindow(PaintedControl::Kind kind) {
  if (kind == PaintedControl::Kind::Container) {
    return CreateControlWindow(kContainerClass, WS_CLIPCHILDREN);
  }
  return CreateControlWindow(kPaintedClass, 0);
}

}  // namespace

PaintedControl::PaintedControl(Kind kind, std::function<void(HDC dc, const RECT& area)> paint)
    : NativeControl(CreatePaintedWindow(kind)), paint(std::move(paint)) {}

std::optional<LRESULT> PaintedControl::HandleMessage(UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT painting;
      const HDC dc = ::BeginPaint(hwnd, &painting);
      RECT area;
      ::GetClientRect(hwnd, &area);
      // With no paint function, BeginPaint and EndPaint still validate the area, so WM_PAINT does
      // not come again.
      if (paint) paint(dc, area);
      ::EndPaint(hwnd, &painting);
      return 0;
    }
    case WM_NCHITTEST:
      // HTTRANSPARENT sends the mouse on to the window beneath.
      if (passesMouse) return HTTRANSPARENT;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}
