#include "tests/support/LaterInput.h"

#include <windows.h>

#include <vector>

#include "platform/forms/TControl.h"
#include "platform/forms/TForm.h"
#include "platform/forms/win32/NativeControl.h"

struct LaterInput::Events {
  struct Message {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<Message> queued;
};

LaterInput::LaterInput() : events_(std::make_unique<Events>()) {}
LaterInput::~LaterInput() = default;

void LaterInput::Key(uint16_t key) {
  HWND focus = ::GetFocus();
  if (focus == nullptr) focus = ::GetActiveWindow();
  events_->queued.push_back({focus, WM_KEYDOWN, key, 1});
  events_->queued.push_back({focus, WM_KEYUP, key, static_cast<LPARAM>(1 | (3u << 30))});
}

void LaterInput::Click(const TControl& control) {
  const HWND window = control.Native().hwnd;
  RECT client{};
  ::GetClientRect(window, &client);
  const LPARAM middle = MAKELPARAM(client.right / 2, client.bottom / 2);
  events_->queued.push_back({window, WM_LBUTTONDOWN, MK_LBUTTON, middle});
  events_->queued.push_back({window, WM_LBUTTONUP, 0, middle});
}

// What a click on the close box ends in, once the system has tracked the button.
void LaterInput::CloseBox(const TForm& form) {
  events_->queued.push_back({form.Native().hwnd, WM_SYSCOMMAND, SC_CLOSE, 0});
}

// PostMessage is the one call here that any thread may make for the GUI thread's windows.
void LaterInput::Send() {
  for (const Events::Message& m : events_->queued) {
    ::PostMessageW(m.window, m.message, m.wParam, m.lParam);
  }
  events_->queued.clear();
}
