#include "platform/forms/TBusyWait.h"

#include <exception>
#include <thread>
#include <utility>

#include "platform/forms/HeldInput.h"
#include "platform/forms/TApplication.h"

// What is the same on every GUI backend: which work Escape stops, when the held input is handed
// over, and the worker thread of each blocking call.

namespace {

// Only the GUI thread reads and writes these.
TBusyWait* innermost = nullptr;
bool handingOver = false;

}  // namespace

void TBusyWait::Run(const std::function<void(StoppableWait&)>& work) {
  TBusyWait busy;
  TBusyWait* const outer = std::exchange(innermost, &busy);
  try {
    work(busy);
  } catch (...) {
    innermost = outer;
    HeldInput::Drop();
    throw;
  }
  innermost = outer;
  if (outer == nullptr && !handingOver) HandOverHeldInput();
}

// Input handed over may start work of its own, which holds what comes meanwhile behind what
// is still held; this loop hands that over too, so that the order stays the operator's.
void TBusyWait::HandOverHeldInput() {
  struct HandingOver {
    HandingOver() { handingOver = true; }
    ~HandingOver() { handingOver = false; }
  } scope;
  // Once the application is ending, nothing more is sent: not even a message asked for
  // before the close.
  while (Application == nullptr || !Application->Terminating()) {
    if (!HeldInput::HandOverNext()) return;
  }
  HeldInput::Drop();
}

bool TBusyWait::Busy() { return innermost != nullptr; }

void TBusyWait::StopInnermost() {
  if (innermost != nullptr) innermost->stop_.request_stop();
}

void TBusyWait::Wait(const std::function<void(std::stop_token)>& call) {
  const auto wait = HeldInput::MakeWait();
  std::exception_ptr failure;
  {
    // It starts with the GUI thread's signals blocked, so that the requests to end still reach
    // the termination watcher alone.
    std::jthread worker([&] {
      try {
        call(stop_.get_token());
      } catch (...) {
        failure = std::current_exception();
      }
      wait->Notify();
    });
    try {
      wait->HandleEventsUntilNotified();
    } catch (...) {
      // The worker is joined on the way out: the call must not block any longer.
      stop_.request_stop();
      throw;
    }
  }
  if (failure) std::rethrow_exception(failure);
}
