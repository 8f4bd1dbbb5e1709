/*
 * Ties each native window to its NativeControl through a window property, so that ControlOfWindow
 * finds the framework control from any window a message names. Control windows are made parked on
 * the application window; the destructor removes the link and the hint tool before destroying the
 * window.
 */
#include "platform/forms/win32/NativeControl.h"

#include <stdexcept>
#include <string>

#include "platform/forms/TControl.h"
#include "platform/forms/win32/ToolTips.h"
#include "platform/forms/win32/WindowClasses.h"

namespace {
constexpr wchar_t kControlProperty[] = L"TalmonaControl";
}

NativeControl::NativeControl(HWND window) : hwnd(window) { LinkWindow(hwnd, *this); }

NativeControl::~NativeControl() {
  // The window already went with its parent: there is nothing to unlink or destroy.
  if (!::IsWindow(hwnd)) return;
  // Unlinked first: the messages of its own destruction find no control any more.
  UnlinkWindow(hwnd);
  RemoveHintTool(*this);
  ::DestroyWindow(hwnd);
}

void NativeControlDeleter::operator()(NativeControl* native) const { delete native; }

RECT NativeControl::Bounds() const {
  RECT bounds{};
  ::GetWindowRect(hwnd, &bounds);
  ::MapWindowPoints(HWND_DESKTOP, ::GetParent(hwnd), reinterpret_cast<POINT*>(&bounds), 2);
  return bounds;
}

void NativeControl::SetBounds(int left, int top, int width, int height) {
  ::SetWindowPos(hwnd, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

std::optional<LRESULT> NativeControl::HandleMessage(UINT, WPARAM, LPARAM) { return std::nullopt; }

HWND CreateControlWindow(const wchar_t* className, DWORD style, DWORD exStyle) {
  const HWND window = ::CreateWindowExW(
      exStyle, className, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, 0, 0, 0, 0,
      ApplicationWindow::Handle(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) {
    // The Windows error code is put in the message to tell why creation failed.
    throw std::runtime_error("A control could not be made: Error #" +
                             std::to_string(::GetLastError()));
  }
  return window;
}

void LinkWindow(HWND window, NativeControl& native) {
  ::SetPropW(window, kControlProperty, &native);
}

void UnlinkWindow(HWND window) { ::RemovePropW(window, kControlProperty); }

NativeControl* NativeOfWindow(HWND window) {
  if (window == nullptr) return nullptr;
  return static_cast<NativeControl*>(::GetPropW(window, kControlProperty));
}

TControl* ControlOfWindow(HWND window) {
  for (; window != nullptr; window = ::GetParent(window)) {
    if (NativeControl* native = NativeOfWindow(window)) return native->control;
    // A window without WS_CHILD is top-level, so the search stops there and never climbs to an
    // owner.
    if ((::GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) == 0) break;
  }
  return nullptr;
}

void ApplyFont(const TControl& control, HFONT font) {
  // A control with its own font keeps it, but its children are still visited.
  if (!control.Native().ownFont) {
    ::SendMessageW(control.Native().hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
  for (const TControl* child : control.Controls()) ApplyFont(*child, font);
}
