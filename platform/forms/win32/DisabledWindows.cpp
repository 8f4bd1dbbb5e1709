/*
 * Records each window it disables, so the destructor enables only those again and leaves windows
 * that were already disabled as they were.
 */
#include "platform/forms/win32/DisabledWindows.h"

DisabledWindows::DisabledWindows(HWND leftToTheBox) : leftToTheBox_(leftToTheBox) {
  ::EnumThreadWindows(::GetCurrentThreadId(), &DisabledWindows::Disable,
                      reinterpret_cast<LPARAM>(this));
}

DisabledWindows::~DisabledWindows() {
  for (const HWND window : windows_) {
    // A window destroyed while the box was shown is skipped.
    if (::IsWindow(window)) ::EnableWindow(window, TRUE);
  }
}

BOOL CALLBACK DisabledWindows::Disable(HWND window, LPARAM self) {
  auto& disabled = *reinterpret_cast<DisabledWindows*>(self);
  if (window != disabled.leftToTheBox_ && ::IsWindowVisible(window) && ::IsWindowEnabled(window)) {
    ::EnableWindow(window, FALSE);
    disabled.windows_.push_back(window);
  }
  // TRUE lets the enumeration go on through every window of the thread.
  return TRUE;
}
