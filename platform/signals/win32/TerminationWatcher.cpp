#include "platform/signals/TerminationWatcher.h"

#include <windows.h>

#include <cstdlib>
#include <mutex>
#include <utility>

// Windows calls a console control handler on a thread it creates for each event, so the watcher
// needs no thread of its own. The handler routine takes no context: the process's one watcher
// keeps its handler here.
struct TerminationWatcher::State {};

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

BOOL WINAPI OnConsoleControl(DWORD event) {
  if (!IsTerminationRequest(event)) return FALSE;
  TerminationWatcher::Handler current;
  {
    Registration& registration = TheRegistration();
    std::lock_guard<std::mutex> lock(registration.mutex);
    if (!registration.watching) return FALSE;
    current = registration.handler;
  }
  // Once a close or shutdown event has been handled, Windows ends the process: the handler has
  // until then (a few seconds) to put the transmitter back.
  if (!current) std::_Exit(128 + static_cast<int>(event));
  current(static_cast<int>(event));
  return TRUE;
}

}  // namespace

TerminationWatcher::TerminationWatcher() : state_(std::make_unique<State>()) {
  {
    Registration& registration = TheRegistration();
    std::lock_guard<std::mutex> lock(registration.mutex);
    registration.watching = true;
  }
  ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

TerminationWatcher::~TerminationWatcher() {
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
