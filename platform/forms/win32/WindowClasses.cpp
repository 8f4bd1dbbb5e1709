#include "platform/forms/win32/WindowClasses.h"

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/forms/TApplication.h"
#include "platform/forms/win32/NativeControl.h"

namespace {

constexpr wchar_t kApplicationClass[] = L"TalmonaApplication";
// Posted, never sent: the messages that another thread may give the GUI thread.
constexpr UINT kTerminateMessage = WM_APP + 1;
// Posted from any thread, with the call it owns from then on.
constexpr UINT kCallMessage = WM_APP + 2;

// Read by PostTerminate on any thread.
std::atomic<HWND> applicationWindow{nullptr};

HINSTANCE ThisModule() { return ::GetModuleHandleW(nullptr); }

// Notifications and drawing requests come to the parent; the control that sent them handles them.
std::optional<LRESULT> ForwardToSender(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      // Menu commands carry no window; they stay with the form.
      NativeControl* sender = NativeOfWindow(reinterpret_cast<HWND>(lParam));
      if (lParam == 0 || sender == nullptr || !sender->onCommand) return std::nullopt;
      sender->onCommand(HIWORD(wParam));
      return 0;
    }
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      NativeControl* sender = NativeOfWindow(item.hwndItem);
      if (sender == nullptr || !sender->onDrawItem) return std::nullopt;
      sender->onDrawItem(item);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      NativeControl* sender = NativeOfWindow(reinterpret_cast<HWND>(lParam));
      if (sender == nullptr || !sender->onButtonFace) return std::nullopt;
      const auto dc = reinterpret_cast<HDC>(wParam);
      ::SetBkMode(dc, TRANSPARENT);
      ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
      return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    }
    default:
      return std::nullopt;
  }
}

std::optional<LRESULT> Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto forwarded = ForwardToSender(message, wParam, lParam)) return forwarded;
  NativeControl* native = NativeOfWindow(window);
  if (native == nullptr) return std::nullopt;
  return native->HandleMessage(message, wParam, lParam);
}

// No error may leave a window procedure: Windows would unwind through its own frames.
LRESULT CALLBACK ControlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::optional<LRESULT> result;
  if (Application != nullptr) {
    Application->Guard([&] { result = Dispatch(window, message, wParam, lParam); });
  }
  return result ? *result : ::DefWindowProcW(window, message, wParam, lParam);
}

// Edit boxes tell the parent they were made under, not the one they sit on now: what reaches the
// application window from a control goes to that control all the same.
LRESULT CALLBACK ApplicationWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kCallMessage) {
    const std::unique_ptr<std::function<void()>> call(
        reinterpret_cast<std::function<void()>*>(lParam));
    (*call)();
    return 0;
  }
  if (message == kTerminateMessage) {
    if (Application != nullptr) {
      Application->Terminate();
    } else {
      ::PostQuitMessage(0);
    }
    return 0;
  }
  std::optional<LRESULT> result;
  if (Application != nullptr) {
    Application->Guard([&] { result = ForwardToSender(message, wParam, lParam); });
  }
  return result ? *result : ::DefWindowProcW(window, message, wParam, lParam);
}

void RegisterClassOnce(const wchar_t* name, WNDPROC procedure, UINT style) {
  WNDCLASSEXW windowClass{};
  if (::GetClassInfoExW(ThisModule(), name, &windowClass)) return;
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = style;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = ThisModule();
  windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  windowClass.lpszClassName = name;
  if (::RegisterClassExW(&windowClass) == 0) {
    throw std::runtime_error("The window class could not be registered: Error #" +
                             std::to_string(::GetLastError()));
  }
}

}  // namespace

ApplicationWindow::ApplicationWindow() {
  RegisterClassOnce(kApplicationClass, ApplicationWindowProc, 0);
  RegisterClassOnce(kFormClass, ControlWindowProc, CS_DBLCLKS);
  // Redrawn whole when resized: the frame runs along the edges.
  RegisterClassOnce(kContainerClass, ControlWindowProc, CS_HREDRAW | CS_VREDRAW);
  RegisterClassOnce(kPaintedClass, ControlWindowProc, CS_HREDRAW | CS_VREDRAW);
  window_ = ::CreateWindowExW(0, kApplicationClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              ThisModule(), nullptr);
  if (window_ == nullptr) {
    throw std::runtime_error("The application window could not be made: Error #" +
                             std::to_string(::GetLastError()));
  }
  applicationWindow = window_;
}

ApplicationWindow::~ApplicationWindow() {
  applicationWindow = nullptr;
  ::DestroyWindow(window_);
}

HWND ApplicationWindow::Handle() {
  const HWND window = applicationWindow;
  if (window == nullptr) {
    throw std::logic_error("Windows and controls need the application object first.");
  }
  return window;
}

void ApplicationWindow::PostCall(std::function<void()> call) {
  const HWND window = applicationWindow;
  if (window == nullptr) return;
  auto owned = std::make_unique<std::function<void()>>(std::move(call));
  if (::PostMessageW(window, kCallMessage, 0, reinterpret_cast<LPARAM>(owned.get()))) {
    owned.release();
  }
}

void ApplicationWindow::PostTerminate() {
  const HWND window = applicationWindow;
  if (window != nullptr) ::PostMessageW(window, kTerminateMessage, 0, 0);
}
