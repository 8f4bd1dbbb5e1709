#include "tests/support/LaterInput.h"

#include <windows.h>

#include <chrono>
#include <future>
#include <memory>
#include <vector>

#include "platform/forms/TControl.h"
#include "platform/forms/TForm.h"
#include "platform/forms/win32/NativeControl.h"

namespace {

// Posted to a message-only window of the GUI thread after the input: the thread's queue hands
// its messages over in the order they were posted, so the mark is dispatched once the input
// before it has been taken.
constexpr UINT kTakenMark = WM_APP + 0x17;
constexpr wchar_t kMarkClass[] = L"LaterInputMark";

using Taken = std::shared_ptr<std::promise<void>>;

LRESULT CALLBACK MarkProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kTakenMark) return ::DefWindowProcW(window, message, wParam, lParam);
  const std::unique_ptr<Taken> taken(reinterpret_cast<Taken*>(lParam));
  (*taken)->set_value();
  return 0;
}

HWND MakeMarkWindow() {
  static const ATOM registered = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = MarkProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kMarkClass;
    return ::RegisterClassW(&windowClass);
  }();
  if (registered == 0) return nullptr;
  return ::CreateWindowExW(0, kMarkClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           ::GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

struct LaterInput::Events {
  HWND mark = MakeMarkWindow();
  struct Message {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<Message> queued;
};

LaterInput::LaterInput() : events_(std::make_unique<Events>()) {}
LaterInput::~LaterInput() {
  if (events_->mark != nullptr) ::DestroyWindow(events_->mark);
}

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

bool LaterInput::SendAndAwaitTaken() {
  if (events_->mark == nullptr) return false;
  const auto taken = std::make_shared<std::promise<void>>();
  std::future<void> done = taken->get_future();
  Send();
  auto* mark = new Taken(taken);
  if (!::PostMessageW(events_->mark, kTakenMark, 0, reinterpret_cast<LPARAM>(mark))) {
    delete mark;
    return false;
  }
  return done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
}
