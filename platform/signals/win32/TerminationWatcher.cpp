#include "platform/signals/TerminationWatcher.h"

#include <windows.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

// Windows calls a console control handler on a thread it creates for each event. A program
// with windows and no console learns of the end of the session only from WM_ENDSESSION, sent to
// its top-level windows, and the GUI thread cannot take it while a message plays: a hidden
// window on a thread of the watcher's own takes it instead. The handler routine takes no
// context: the process's one watcher keeps its handler here.
struct TerminationWatcher::State {
  std::thread thread;
  HWND window = nullptr;
  std::mutex mutex;
  std::condition_variable ready;
  bool started = false;
};

namespace {

struct Registration {
  std::mutex mutex;
  bool watching = false;
  TerminationWatcher::Handler handler;
};

Registration& TheRegistration() {
  static Registration registration;
  return registration;
}

bool IsTerminationRequest(DWORD event) {
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT ||
         event == CTRL_SHUTDOWN_EVENT;
}

// Under the lock: SetHandler(nullptr) returns only once no handler runs any more, so what the
// handler reaches can be destroyed right after it.
BOOL DeliverTermination(DWORD event) {
  Registration& registration = TheRegistration();
  std::lock_guard<std::mutex> lock(registration.mutex);
  if (!registration.watching) return FALSE;
  // Once a close or shutdown event has been handled, Windows ends the process: the handler has
  // until then (a few seconds) to put the transmitter back.
  if (!registration.handler) std::_Exit(128 + static_cast<int>(event));
  registration.handler(static_cast<int>(event));
  return TRUE;
}

BOOL WINAPI OnConsoleControl(DWORD event) {
  return IsTerminationRequest(event) ? DeliverTermination(event) : FALSE;
}

// The code the handler gets for the end of the session: the console's own event for it.
constexpr DWORD kSessionEnding = CTRL_LOGOFF_EVENT;

LRESULT CALLBACK OnSessionMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      // Windows may end the process as soon as this returns: the line goes down first.
      if (wParam) DeliverTermination(kSessionEnding);
      return 0;
    case WM_CLOSE:
      ::DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

HWND CreateSessionWindow() {
  static const wchar_t kClassName[] = L"TalmonaSessionWatch";
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = OnSessionMessage;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kClassName;
  ::RegisterClassW(&windowClass);
  // A top-level window that is never shown: message-only windows get no WM_ENDSESSION.
  return ::CreateWindowExW(0, kClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                           windowClass.hInstance, nullptr);
}

void PumpMessages() {
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
}

}  // namespace

TerminationWatcher::TerminationWatcher() : state_(std::make_unique<State>()) {
  {
    Registration& registration = TheRegistration();
    std::lock_guard<std::mutex> lock(registration.mutex);
    registration.watching = true;
  }
  ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
  state_->thread = std::thread([state = state_.get()] {
    HWND window = CreateSessionWindow();
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      state->window = window;
      state->started = true;
    }
    state->ready.notify_one();
    if (window != nullptr) PumpMessages();
  });
  std::unique_lock<std::mutex> lock(state_->mutex);
  state_->ready.wait(lock, [this] { return state_->started; });
}

TerminationWatcher::~TerminationWatcher() {
  if (state_->window != nullptr) ::PostMessageW(state_->window, WM_CLOSE, 0, 0);
  state_->thread.join();
  ::SetConsoleCtrlHandler(OnConsoleControl, FALSE);
  Registration& registration = TheRegistration();
  std::lock_guard<std::mutex> lock(registration.mutex);
  registration.watching = false;
  registration.handler = nullptr;
}

void TerminationWatcher::SetHandler(Handler handler) {
  Registration& registration = TheRegistration();
  std::lock_guard<std::mutex> lock(registration.mutex);
  registration.handler = std::move(handler);
}
