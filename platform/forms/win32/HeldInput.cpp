#include "platform/forms/HeldInput.h"

#include <windows.h>

#include <stdexcept>

#include "platform/forms/OutsideInput.h"
#include "platform/forms/TBusyWait.h"
#include "platform/forms/win32/KeyRouter.h"

// Input comes to the thread's message queue; while a call blocks, the GUI thread takes every
// message out, dispatches all but the input, and keeps the input with the modifiers that were
// held when it was taken, since the thread's keyboard state moves on with every later message.

namespace {

// The close box pressed, or Alt+F4: both end in the window's WM_CLOSE once handled.
bool IsCloseRequest(const MSG& message) {
  if (message.message == WM_NCLBUTTONDOWN) return message.wParam == HTCLOSE;
  return message.message == WM_SYSKEYDOWN && message.wParam == VK_F4 &&
         ShiftStateOf(message) == TShiftState{ShiftKey::Alt};
}

class HeldMessage : public HeldInput::Input {
 public:
  explicit HeldMessage(const MSG& message) : message_(message), shift_(ShiftStateOf(message)) {}

  uint16_t KeyPressed() const override {
    const bool down = message_.message == WM_KEYDOWN || message_.message == WM_SYSKEYDOWN;
    return down ? static_cast<uint16_t>(message_.wParam) : 0;
  }

  bool RequestsClose() const override { return IsCloseRequest(message_); }

  bool HandOver() override {
    HandleQueuedMessage(message_, shift_);
    return true;
  }

 private:
  MSG message_;
  TShiftState shift_;
};

bool IsInput(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK) || message == WM_MOUSEHOVER ||
         message == WM_MOUSELEAVE || message == WM_NCMOUSEHOVER || message == WM_NCMOUSELEAVE;
}

// True when the message was input, and so taken by the held input or handled at once.
bool HoldIfInput(const MSG& message) {
  if (!IsInput(message.message)) return false;
  if (!HeldInput::Take(std::make_unique<HeldMessage>(message))) {
    HandleQueuedMessage(message, ShiftStateOf(message));
  }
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

void HeldInput::RunOutside(const std::shared_ptr<OutsideAction>& action) { action->Run(); }
