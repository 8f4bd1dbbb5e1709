#include "platform/forms/HeldInput.h"

#include <deque>

#include "platform/forms/TBusyWait.h"
#include "platform/forms/TShiftState.h"

namespace {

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
    const std::unique_ptr<Input> next = std::move(Held().front());
    Held().pop_front();
    if (next->HandOver()) return true;
  }
  return false;
}

void HeldInput::Drop() { Held().clear(); }
