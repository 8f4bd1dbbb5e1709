/*
 * Keeps input on the GUI thread that arrives while work is busy, together with other programs'
 * requests, in one first-in first-out queue, and hands it back in the order it came. Take sorts
 * out Escape and close requests before queuing anything. HandOverNext pops entries until one is
 * delivered. TakeOutside queues a request only while work is busy.
 */
#include "platform/forms/HeldInput.h"

#include <deque>

#include "platform/forms/OutsideInput.h"
#include "platform/forms/TBusyWait.h"
#include "platform/forms/TShiftState.h"

namespace {

// A request of another program's, in its turn among the operator's input.
class HeldRequest : public HeldInput::Input {
 public:
  explicit HeldRequest(std::shared_ptr<OutsideAction> action) : action_(std::move(action)) {}

  uint16_t KeyPressed() const override { return 0; }
  bool RequestsClose() const override { return false; }
  bool HandOver() override {
    action_->Run();
    return true;
  }

 private:
  std::shared_ptr<OutsideAction> action_;
};

// Only the GUI thread reads and writes it.
std::deque<std::unique_ptr<HeldInput::Input>>& Held() {
  static std::deque<std::unique_ptr<HeldInput::Input>> held;
  return held;
}

}  // namespace

bool HeldInput::Take(std::unique_ptr<Input> input) {
  if (input->RequestsClose()) return false;
  if (input->KeyPressed() == VirtualKey::Escape) {
    Drop();
    TBusyWait::StopInnermost();
    return true;
  }
  Held().push_back(std::move(input));
  return true;
}

bool HeldInput::HandOverNext() {
  while (!Held().empty()) {
    // The entry is popped before HandOver runs, because handing it over may start work that holds
    // further input onto this same queue.
    const std::unique_ptr<Input> next = std::move(Held().front());
    Held().pop_front();
    if (next->HandOver()) return true;
  }
  return false;
}

void HeldInput::Drop() { Held().clear(); }

void HeldInput::TakeOutside(const std::shared_ptr<OutsideAction>& action) {
  if (TBusyWait::Busy()) {
    Held().push_back(std::make_unique<HeldRequest>(action));
  } else {
    RunOutside(action);
  }
}
