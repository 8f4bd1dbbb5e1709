#include "platform/clock/win32/SystemClock.h"

#include <windows.h>

namespace {

// An event that a stop sets, closed when it goes.
class StopEvent {
 public:
  StopEvent() : handle_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~StopEvent() {
    if (handle_ != nullptr) ::CloseHandle(handle_);
  }
  StopEvent(const StopEvent&) = delete;
  StopEvent& operator=(const StopEvent&) = delete;

  HANDLE Handle() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

void SystemClock::Sleep(uint32_t milliseconds, std::stop_token stop) {
  // Sleep(0) gives up the rest of the time slice; no wait means no call at all.
  if (milliseconds == 0) return;
  StopEvent stopped;
  if (!stop.stop_possible() || stopped.Handle() == nullptr) {
    ::Sleep(milliseconds);
    return;
  }
  std::stop_callback wake(stop, [&stopped] { ::SetEvent(stopped.Handle()); });
  ::WaitForSingleObject(stopped.Handle(), milliseconds);
}

Clock& DefaultClock() {
  static SystemClock clock;
  return clock;
}
