#include "platform/forms/HeldInput.h"

#include <windows.h>

#include <deque>
#include <stdexcept>

#include "platform/forms/OutsideInput.h"
#include "platform/forms/TBusyWait.h"
#include "platform/forms/win32/KeyRouter.h"

// Input comes to the thread's message queue; while a call blocks, the GUI thread takes every
// message out, dispatches all but the input, and keeps the input with the modifiers that were
// held when it was taken, since the thread's keyboard state moves on with every later message.

namespace {

// Input of the operator's, or a request of another program's.
struct HeldMessage {
  MSG message;
  TShiftState shift;
  std::shared_ptr<OutsideAction> outside;
};

std::deque<HeldMessage>& Held() {
  static std::deque<HeldMessage> held;
  return held;
}

bool IsInput(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK) || message == WM_MOUSEHOVER ||
         message == WM_MOUSELEAVE || message == WM_NCMOUSEHOVER || message == WM_NCMOUSELEAVE;
}

bool IsEscape(const MSG& message) {
  return (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) &&
         message.wParam == VK_ESCAPE;
}

// The close box pressed, or Alt+F4: both end in the window's WM_CLOSE once handled.
bool IsCloseRequest(const MSG& message) {
  if (message.message == WM_NCLBUTTONDOWN) return message.wParam == HTCLOSE;
  return message.message == WM_SYSKEYDOWN && message.wParam == VK_F4 &&
         ShiftStateOf(message) == TShiftState{ShiftKey::Alt};
}

// True when the message was input, and so held or taken as a stop.
bool HoldIfInput(const MSG& message) {
  if (!IsInput(message.message)) return false;
  if (IsCloseRequest(message)) {
    // Not held: the form decides at once, and the main form's close ends the program, which
    // stops the work and drops what is held.
    HandleQueuedMessage(message, ShiftStateOf(message));
    return true;
  }
  if (IsEscape(message)) {
    Held().clear();
    TBusyWait::StopInnermost();
    return true;
  }
  Held().push_back({message, ShiftStateOf(message), nullptr});
  return true;
}

class Win32Wait : public HeldInput::Wait {
 public:
  Win32Wait() : notified_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    if (notified_ == nullptr) throw std::runtime_error("cannot make an event to wait on");
  }
  ~Win32Wait() override {
    if (notified_ != nullptr) ::CloseHandle(notified_);
  }
  Win32Wait(const Win32Wait&) = delete;
  Win32Wait& operator=(const Win32Wait&) = delete;

  void Notify() override { ::SetEvent(notified_); }

  void HandleEventsUntilNotified() override {
    bool quit = false;
    WPARAM quitCode = 0;
    for (;;) {
      const DWORD woke =
          ::MsgWaitForMultipleObjectsEx(1, &notified_, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      // Notified, or the wait failed: then the worker is joined as it ends.
      if (woke != WAIT_OBJECT_0 + 1) break;
      MSG message;
      while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
          // The end of the application: the work stops, and the loop ends once back in it.
          quit = true;
          quitCode = message.wParam;
          TBusyWait::StopInnermost();
        } else if (!HoldIfInput(message)) {
          ::DispatchMessageW(&message);
        }
      }
    }
    if (quit) ::PostQuitMessage(static_cast<int>(quitCode));
  }

 private:
  HANDLE notified_;
};

}  // namespace

std::unique_ptr<HeldInput::Wait> HeldInput::MakeWait() { return std::make_unique<Win32Wait>(); }

bool HeldInput::HandOverNext() {
  if (Held().empty()) return false;
  const HeldMessage next = Held().front();
  Held().pop_front();
  if (next.outside != nullptr) {
    next.outside->Run();
  } else {
    HandleQueuedMessage(next.message, next.shift);
  }
  return true;
}

void HeldInput::Drop() { Held().clear(); }

void HeldInput::TakeOutside(const std::shared_ptr<OutsideAction>& action) {
  if (TBusyWait::Busy()) {
    Held().push_back({MSG{}, TShiftState{}, action});
  } else {
    action->Run();
  }
}
