/*
 * Hands key presses from the message loop to the framework's forms before Windows sees them.
 * HandleQueuedMessage gives each key-down to RouteKeyDown, which finds the form of the message's
 * window, lets it handle the key inside Application->Guard, and else moves the focus on Tab or
 * Shift+Tab; anything unused is translated and dispatched.
 */
#include "platform/forms/win32/KeyRouter.h"

#include "platform/forms/TApplication.h"
#include "platform/forms/TForm.h"
#include "platform/forms/win32/FocusChain.h"
#include "platform/forms/win32/NativeControl.h"

namespace {

// GetKeyState sets the high bit while the key is down.
bool IsDown(int virtualKey) { return (::GetKeyState(virtualKey) & 0x8000) != 0; }

// Only plain Tab and Shift+Tab; Ctrl+Tab is left to the window.
bool MovesFocus(uint16_t key, TShiftState shift) {
  return key == VK_TAB && (shift == TShiftState{} || shift == TShiftState{ShiftKey::Shift});
}

bool IsKeyDown(const MSG& message) {
  return message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
}

}  // namespace

TShiftState ShiftStateOf(const MSG& message) {
  TShiftState state;
  if (IsDown(VK_SHIFT)) state = state.With(ShiftKey::Shift);
  if (IsDown(VK_CONTROL)) state = state.With(ShiftKey::Ctrl);
  // A system key message says itself whether Alt is held (bit 29, the context code).
  const bool altInMessage = message.message == WM_SYSKEYDOWN && (message.lParam & (1 << 29)) != 0;
  if (IsDown(VK_MENU) || altInMessage) state = state.With(ShiftKey::Alt);
  return state;
}

bool RouteKeyDown(const MSG& message, TShiftState shift) {
  TControl* control = ControlOfWindow(message.hwnd);
  TForm* form = control != nullptr ? control->ParentForm() : nullptr;
  if (form == nullptr) return false;

  const auto key = static_cast<uint16_t>(message.wParam);
  // A key sent to the form's own window has no focused control.
  TControl* focused = control == form ? nullptr : control;

  bool used = false;
  Application->Guard([&] {
    used = form->HandleKeyDown(focused, key, shift);
    if (!used && MovesFocus(key, shift)) {
      MoveFocus(*form, focused, shift.Contains(ShiftKey::Shift));
      used = true;
    }
  });
  return used;
}

void HandleQueuedMessage(const MSG& message, TShiftState shift) {
  if (IsKeyDown(message) && RouteKeyDown(message, shift)) return;
  ::TranslateMessage(&message);
  ::DispatchMessageW(&message);
}
