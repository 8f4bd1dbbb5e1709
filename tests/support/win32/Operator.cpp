/*
 * Drives the Windows form toolkit from tests on the calling thread. Each action posts or sends the
 * window messages a user's input would produce, then drains the thread's queue through the
 * program's own HandleQueuedMessage, so the effects have been handled before the call returns. The
 * query helpers read positions, frame icons, text and focus straight from the native windows.
 */
#include "tests/support/Operator.h"

#include <windows.h>

#include <cstring>
#include <stdexcept>

#include "platform/forms/TEdit.h"
#include "platform/forms/TForm.h"
#include "platform/forms/win32/KeyRouter.h"
#include "platform/forms/win32/NativeControl.h"
#include "platform/forms/win32/WideText.h"

namespace {

HWND WindowOf(const TControl& control) { return control.Native().hwnd; }

// Takes every message posted so far from the queue as the program's message loop does, and the
// messages those post in turn.
void HandlePostedMessages() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    HandleQueuedMessage(message, ShiftStateOf(message));
  }
}

// The thread's own view of the keyboard, which the message loop reads the modifiers from.
void HoldModifiers(TShiftState shift) {
  BYTE keys[256];
  ::GetKeyboardState(keys);
  // The high bit 0x80 marks a key as down; the other entries are written back as read, so only
  // these three modifiers change.
  keys[VK_SHIFT] = shift.Contains(ShiftKey::Shift) ? 0x80 : 0;
  keys[VK_CONTROL] = shift.Contains(ShiftKey::Ctrl) ? 0x80 : 0;
  keys[VK_MENU] = shift.Contains(ShiftKey::Alt) ? 0x80 : 0;
  ::SetKeyboardState(keys);
}

void PutOnTheClipboard(const std::wstring& text) {
  if (!::OpenClipboard(nullptr)) throw std::runtime_error("the clipboard could not be opened");
  ::EmptyClipboard();
  // The size counts the terminating NUL, e.g. "ab" takes 3 wide characters, which is 6 bytes.
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(::GlobalLock(memory), text.c_str(), bytes);
  ::GlobalUnlock(memory);
  ::SetClipboardData(CF_UNICODETEXT, memory);
  ::CloseClipboard();
}

}  // namespace

namespace Operator {

void ShowActive(TForm& form) {
  form.Show();
  ::SetActiveWindow(WindowOf(form));
  // The activation messages are handled before returning, so the form is active when the test goes
  // on.
  HandlePostedMessages();
}

void FocusForm(TForm& form) { ::SetFocus(WindowOf(form)); }

void FocusNothing() { ::SetFocus(nullptr); }

// With Alt held, Windows sends a system key, which says so itself (bit 29, the context code).
void Press(uint16_t key, TShiftState shift) {
  HWND target = ::GetFocus();
  if (target == nullptr) target = ::GetActiveWindow();
  // The key goes to the focused window, else to the active one; with neither there is nowhere to
  // send it.
  if (target == nullptr) throw std::runtime_error("no window takes the key");
  const bool alt = shift.Contains(ShiftKey::Alt);
  const LPARAM context = alt ? (1 << 29) : 0;
  HoldModifiers(shift);
  ::PostMessageW(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, context | 1);
  ::PostMessageW(target, alt ? WM_SYSKEYUP : WM_KEYUP, key, context | 1 | (3u << 30));
  // The queue is drained while the modifiers are still held, because the handlers read them during
  // dispatch; they are released only afterwards, so later calls do not see them held.
  HandlePostedMessages();
  HoldModifiers({});
}

// BM_CLICK is the button's own click, as from the mouse.
void Click(TControl& control) {
  ::SendMessageW(WindowOf(control), BM_CLICK, 0, 0);
  // SendMessageW handles BM_CLICK at once; draining then takes whatever the click handler posted.
  HandlePostedMessages();
}

void CloseBox(TForm& form) {
  ::SendMessageW(WindowOf(form), WM_CLOSE, 0, 0);
  HandlePostedMessages();
}

void TypeAtEnd(TEdit& edit, const std::string& text) {
  const HWND window = WindowOf(edit);
  ::SetFocus(window);
  ::SendMessageW(window, EM_SETSEL, 0x7FFF, 0x7FFF);
  // The loop runs over ToWide's result, so one WM_CHAR is posted per UTF-16 unit, not per byte of
  // the UTF-8 text.
  for (const wchar_t character : ToWide(text)) {
    ::PostMessageW(window, WM_CHAR, character, 1);
  }
  HandlePostedMessages();
}

void Paste(TEdit& edit, int cursor, const std::string& text) {
  const HWND window = WindowOf(edit);
  ::SetFocus(window);
  ::SendMessageW(window, EM_SETSEL, cursor, cursor);
  PutOnTheClipboard(ToWide(text));
  ::SendMessageW(window, WM_PASTE, 0, 0);
  HandlePostedMessages();
}

std::string ShownText(const TEdit& edit) { return FromWide(WindowText(WindowOf(edit))); }

Point PlaceInForm(TControl& control) {
  RECT onScreen{};
  ::GetWindowRect(WindowOf(control), &onScreen);
  POINT inForm{onScreen.left, onScreen.top};
  ::ScreenToClient(WindowOf(*control.ParentForm()), &inForm);
  return {inForm.x, inForm.y};
}

Point WindowPlace(const TForm& form) {
  RECT frame{};
  ::GetWindowRect(WindowOf(form), &frame);
  // GetWindowRect includes the frame, so this is the outer corner, not the client area's.
  return {frame.left, frame.top};
}

TBorderIcons FrameIcons(const TForm& form) {
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(WindowOf(form), GWL_STYLE));
  // The flags are passed in the order system menu, minimize box, maximize box, each read from its
  // style bit.
  return {(style & WS_SYSMENU) != 0, (style & WS_MINIMIZEBOX) != 0, (style & WS_MAXIMIZEBOX) != 0};
}

// GetFocus only reports focus on the calling thread's windows.
TControl* FocusedControl() { return ControlOfWindow(::GetFocus()); }

}  // namespace Operator
