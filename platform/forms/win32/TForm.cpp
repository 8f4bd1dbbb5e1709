/*
 * Backs a TForm with a top-level window whose client area, not its outer frame, is the size the
 * program sets. SetBounds stores the wanted client size, and ApplyClientSize grows the window by
 * the frame, caption and menu bar; ShowBorder and the menu code call it again whenever those
 * change. The native form passes close, activation and menu commands back to the TForm, remembers
 * which child had focus when the form was deactivated, and holds the form's font and its tooltip
 * window, made on first use.
 */
#include "platform/forms/TForm.h"

#include <stdexcept>
#include <string>

#include "platform/forms/win32/FocusChain.h"
#include "platform/forms/win32/NativeForm.h"
#include "platform/forms/win32/ToolTips.h"
#include "platform/forms/win32/WideText.h"
#include "platform/forms/win32/WindowClasses.h"

namespace {

// There is no WS_THICKFRAME, so the frame has no sizing border. StyleOf starts from this style
// without WS_SYSMENU.
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

HWND CreateFormWindow() {
  // Made on the application window's side of things: a form needs the application object too.
  ApplicationWindow::Handle();
  // The window starts at zero size; ApplyClientSize gives it its frame size from the stored client
  // size.
  const HWND window =
      ::CreateWindowExW(0, kFormClass, L"", kFormStyle, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, nullptr,
                        nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) {
    throw std::runtime_error("A window could not be made: Error #" +
                             std::to_string(::GetLastError()));
  }
  return window;
}

// A fixed frame: no sizing border, whatever the icons.
DWORD StyleOf(TBorderIcons icons) {
  DWORD result = kFormStyle & ~static_cast<DWORD>(WS_SYSMENU);
  if (icons.systemMenu) result |= WS_SYSMENU;
  if (icons.minimize) result |= WS_MINIMIZEBOX;
  if (icons.maximize) result |= WS_MAXIMIZEBOX;
  return result;
}

}  // namespace

// The reference to the TForm is only stored here, since that TForm is still being built.
NativeForm::NativeForm(TForm& form) : NativeControl(CreateFormWindow()), form(form) {}

// GetClientRect always puts left and top at 0, so this rectangle gives only the client width and
// height.
RECT NativeForm::Bounds() const {
  RECT client{};
  ::GetClientRect(hwnd, &client);
  return client;
}

// The position is ignored; SetPosition moves the form.
void NativeForm::SetBounds(int, int, int width, int height) {
  clientWidth = width;
  clientHeight = height;
  ApplyClientSize();
}

void NativeForm::ApplyClientSize() {
  // If the frame adds 3 pixels at each side and 39 above, {0,0,300,200} becomes {-3,-39,303,203},
  // which is a 306 by 242 window.
  RECT frame{0, 0, clientWidth, clientHeight};
  // The styles are read from the window, so a change made by ShowBorder is counted.
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
  ::AdjustWindowRectEx(&frame, style, ::GetMenu(hwnd) != nullptr, exStyle);
  ::SetWindowPos(hwnd, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND NativeForm::HintWindow() {
  // A tooltip window that was destroyed is made again.
  if (hintWindow_ == nullptr || !::IsWindow(hintWindow_)) hintWindow_ = CreateToolTipWindow(hwnd);
  return hintWindow_;
}

std::optional<LRESULT> NativeForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      // The form decides: hidden, or the end of the message loop.
      form.Close();
      // Returning 0 keeps DefWindowProc from destroying the window.
      return 0;
    case WM_ACTIVATE:
      // The focused child is saved before activation moves away, so Activated can restore it
      // later.
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = ::GetFocus();
        if (focus != nullptr && ::IsChild(hwnd, focus)) lastFocus = focus;
      } else if (HIWORD(wParam) == 0) {
        // A high word of zero means the form is not minimized; a minimized form does not restore
        // focus.
        Activated();
      }
      return 0;
    case WM_COMMAND:
      // A zero lParam with a zero high word is a menu command. An unknown id is still handled, and
      // returns 0.
      if (lParam == 0 && HIWORD(wParam) == 0) {
        const auto command = menuCommands.find(LOWORD(wParam));
        if (command != menuCommands.end()) command->second();
        return 0;
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// The focus comes back to where it was, or to the first control in tab order.
void NativeForm::Activated() {
  // The saved child may since have been destroyed, hidden, disabled or moved elsewhere.
  if (lastFocus != nullptr && ::IsWindow(lastFocus) && ::IsChild(hwnd, lastFocus) &&
      ::IsWindowVisible(lastFocus) && ::IsWindowEnabled(lastFocus)) {
    ::SetFocus(lastFocus);
    return;
  }
  FocusFirstControl(form);
}

// The cast holds because the constructor below gives every TForm a NativeForm.
NativeForm& NativeFormOf(const TForm& form) { return static_cast<NativeForm&>(form.Native()); }

TForm::TForm(TComponent* owner) : TControl(owner, std::make_unique<NativeForm>(*this)) {
  // The window is made to match the default border and font fields from the start.
  SetBorderStyle(borderStyle_, borderIcons_);
  SetFont(font_);
}

void TForm::SetCaption(const std::string& caption) {
  TControl::SetCaption(caption);
  SetWindowTextUtf8(Native().hwnd, caption);
}

void TForm::SetClientSize(int width, int height) { Native().SetBounds(0, 0, width, height); }

int TForm::ClientWidth() const { return Width(); }
int TForm::ClientHeight() const { return Height(); }

// Only the outer window moves; its size is left alone.
void TForm::SetPosition(int left, int top) {
  ::SetWindowPos(Native().hwnd, nullptr, left, top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::ShowBorder(bool dialogFrame, TBorderIcons icons) {
  const HWND window = Native().hwnd;
  ::SetWindowLongPtrW(window, GWL_STYLE, static_cast<LONG_PTR>(StyleOf(icons)));
  ::SetWindowLongPtrW(window, GWL_EXSTYLE, dialogFrame ? WS_EX_DLGMODALFRAME : 0);
  ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  // SWP_FRAMECHANGED makes Windows recompute the frame. Reapplying the client size then keeps the
  // client area as it was, instead of letting it shrink or grow by the change in the frame.
  NativeFormOf(*this).ApplyClientSize();
}

void TForm::SetFont(const TFont& font) {
  // The handle is made first, so a failure leaves font_ and the controls as they were.
  FontHandle made(font);
  font_ = font;
  // Every control on the form takes this font unless it has one of its own; the old font goes
  // only once no control uses it any more.
  ApplyFont(*this, made.Handle());
  NativeFormOf(*this).font = std::move(made);
}

void TForm::ShowNative() { ::ShowWindow(Native().hwnd, SW_SHOW); }

void TForm::Hide() { ::ShowWindow(Native().hwnd, SW_HIDE); }

void TForm::BringToFront() {
  const HWND window = Native().hwnd;
  // BringWindowToTop does not restore a minimized window, so it is restored first.
  if (::IsIconic(window)) ::ShowWindow(window, SW_RESTORE);
  ::BringWindowToTop(window);
  ::SetForegroundWindow(window);
}

bool TForm::Showing() const { return ::IsWindowVisible(Native().hwnd) != FALSE; }

// Tab and Shift+Tab follow ControlsInTabOrder() at each press: nothing to chain in advance.
void TForm::UpdateTabOrder() {}
