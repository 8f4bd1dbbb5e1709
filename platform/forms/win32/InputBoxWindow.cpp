/*
 * Builds a modal text-entry window from plain Win32 calls and runs it until it ends. RunInputBox
 * registers the window class, makes the box centred over the active window while a DisabledWindows
 * object is alive, adds a prompt, an edit field and two buttons, then pumps messages in
 * RunModalLoop until the window procedure marks the shared InputBoxState done. The state's address
 * goes in as the creation parameter and is kept in GWLP_USERDATA, so the procedure writes into the
 * very object the caller returns the result from.
 */
#include "platform/forms/win32/InputBoxWindow.h"

#include <windows.h>

#include <stdexcept>

#include "platform/forms/win32/DisabledWindows.h"
#include "platform/forms/win32/FontHandle.h"
#include "platform/forms/win32/WideText.h"

namespace {

constexpr wchar_t kInputBoxClass[] = L"TalmonaInputBox";
// An id apart from IDOK and IDCANCEL, so the edit's own WM_COMMAND notifications fall through the
// window procedure unanswered.
constexpr int kEditId = 100;
// The children are laid out in this area: prompt and edit run from left 8 to 292, the buttons end
// at 87 of the 96.
constexpr int kClientWidth = 300;
constexpr int kClientHeight = 96;

struct Place {
  int left, top, width, height;
};

// Shared by RunInputBox and the window procedure; result stays empty unless OK was pressed, and
// done ends the modal loop.
struct InputBoxState {
  HWND edit = nullptr;
  bool done = false;
  std::optional<std::wstring> result;
};

InputBoxState* StateOf(HWND window) {
  return reinterpret_cast<InputBoxState*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT CALLBACK InputBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages that come before WM_NCCREATE find no state yet and go straight to DefWindowProcW
  // below.
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  InputBoxState* state = StateOf(window);
  if (state == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_COMMAND:
      // The text is read here, while the edit still exists; Enter reaches this as IDOK through
      // IsDialogMessageW.
      if (LOWORD(wParam) == IDOK) state->result = WindowText(state->edit);
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) state->done = true;
      return 0;
    // Not passed to DefWindowProcW, which would destroy the window at once; the box is destroyed
    // later by BoxWindow, and the close box ends it like Cancel.
    case WM_CLOSE:
      state->done = true;
      return 0;
    default:
      return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

void RegisterInputBoxClass() {
  WNDCLASSEXW windowClass{};
  const HINSTANCE module = ::GetModuleHandleW(nullptr);
  // Already registered by an earlier call: nothing more to do, so the class is registered only
  // once.
  if (::GetClassInfoExW(module, kInputBoxClass, &windowClass)) return;
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = InputBoxProc;
  windowClass.hInstance = module;
  windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  // A system colour index plus one is accepted as a class background brush.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  windowClass.lpszClassName = kInputBoxClass;
  if (::RegisterClassExW(&windowClass) == 0) {
    throw std::runtime_error("The input box could not be registered.");
  }
}

// Throws when a child cannot be made; the box already made is then destroyed by BoxWindow as the
// exception leaves RunInputBox.
HWND Child(HWND parent, const wchar_t* className, const std::wstring& text, DWORD style,
           DWORD exStyle, Place place, int id, HFONT font) {
  const HWND child = ::CreateWindowExW(
      exStyle, className, text.c_str(), WS_CHILD | WS_VISIBLE | style, place.left, place.top,
      place.width, place.height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
      ::GetModuleHandleW(nullptr), nullptr);
  if (child == nullptr) throw std::runtime_error("The input box could not be made.");
  ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return child;
}

// The window, centred over its owner (or the screen).
HWND CreateBox(HWND owner, const std::wstring& caption, InputBoxState& state) {
  constexpr DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  // The client rectangle grows by the border and caption to the outer window size that
  // CreateWindowExW needs.
  RECT frame{0, 0, kClientWidth, kClientHeight};
  ::AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  RECT over{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  if (owner != nullptr) ::GetWindowRect(owner, &over);
  // For example an owner at left 100, 800 wide, and a box 316 wide: 100 + (800 - 316) / 2 = 342.
  const int left = over.left + (over.right - over.left - width) / 2;
  const int top = over.top + (over.bottom - over.top - height) / 2;
  const HWND box =
      ::CreateWindowExW(WS_EX_DLGMODALFRAME, kInputBoxClass, caption.c_str(), style, left, top,
                        width, height, owner, nullptr, ::GetModuleHandleW(nullptr), &state);
  if (box == nullptr) throw std::runtime_error("The input box could not be made.");
  return box;
}

// Runs until the box is done; a WM_QUIT that arrives meanwhile ends it and is posted again.
void RunModalLoop(HWND box, const InputBoxState& state) {
  MSG message;
  while (!state.done) {
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    // Zero means WM_QUIT, whose wParam is the exit code; posting it again lets the outer loop end
    // as well.
    if (got == 0) {
      ::PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    // A failing GetMessageW ends the box with done still false and no result.
    if (got < 0) return;
    // Enter gives IDOK, Escape IDCANCEL, Tab moves between the controls.
    if (::IsDialogMessageW(box, &message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

// The box's window, destroyed however the box ends; the owner gets the activation back first,
// so that the focus does not go to another program.
class BoxWindow {
 public:
  BoxWindow(HWND window, HWND owner) : window_(window), owner_(owner) {}
  ~BoxWindow() {
    if (owner_ != nullptr && ::IsWindow(owner_)) ::SetActiveWindow(owner_);
    ::DestroyWindow(window_);
  }
  BoxWindow(const BoxWindow&) = delete;
  BoxWindow& operator=(const BoxWindow&) = delete;
  HWND Handle() const { return window_; }

 private:
  HWND window_;
  HWND owner_;
};

}  // namespace

std::optional<std::wstring> RunInputBox(const std::wstring& caption, const std::wstring& prompt,
                                        const std::wstring& defaultText) {
  RegisterInputBoxClass();
  // Declared before the box so that the font outlives the child windows that use it.
  const FontHandle font{TFont{}};
  // Read before the box is made, since the box itself then becomes the active window.
  const HWND owner = ::GetActiveWindow();
  InputBoxState state;
  // Held in an optional so the window can be destroyed after the inner scope has enabled the other
  // windows again.
  std::optional<BoxWindow> box;
  {
    DisabledWindows disabled;
    box.emplace(CreateBox(owner, caption, state), owner);
    const HWND window = box->Handle();
    const HFONT face = font.Handle();
    Child(window, L"STATIC", prompt, SS_LEFT | SS_NOPREFIX, 0, {8, 8, 284, 16}, -1, face);
    state.edit = Child(window, L"EDIT", defaultText, ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE,
                       {8, 28, 284, 21}, kEditId, face);
    Child(window, L"BUTTON", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 0, {137, 62, 75, 25}, IDOK,
          face);
    Child(window, L"BUTTON", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 0, {217, 62, 75, 25}, IDCANCEL,
          face);
    ::SendMessageW(state.edit, EM_SETSEL, 0, -1);
    ::ShowWindow(window, SW_SHOW);
    ::SetForegroundWindow(window);
    ::SetFocus(state.edit);
    RunModalLoop(window, state);
  }
  // The other windows are enabled again before the box goes, so one of them takes the activation.
  box.reset();
  // Holds text only after OK; Cancel, Escape, the close box or a quit leave it empty.
  return state.result;
}
