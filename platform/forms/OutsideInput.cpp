/*
 * Wraps another program's request in a shared action that either runs once on the GUI thread or,
 * if its last holder releases it unrun, reports the drop.
 */
#include "platform/forms/OutsideInput.h"

#include "platform/forms/HeldInput.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/TBusyWait.h"

OutsideAction::~OutsideAction() {
  if (done_ || !dropped_) return;
  try {
    dropped_();
  } catch (...) {
    // Whoever asked has gone too; nothing is left to tell.
  }
}

void OutsideAction::Run() {
  // Setting done_ here also keeps the destructor from calling dropped_, so an action that has run
  // is never reported as dropped.
  if (std::exchange(done_, true)) return;
  if (Application != nullptr) {
    Application->Guard(run_);
  } else {
    run_();
  }
}

void OutsideInput::Post(std::function<void()> run, std::function<void()> dropped) {
  auto action = std::make_shared<OutsideAction>(std::move(run), std::move(dropped));
  PostNow([action] { HeldInput::TakeOutside(action); });
}

void OutsideInput::PostNow(std::function<void()> call) {
  if (Application != nullptr) Application->PostToGuiThread(std::move(call));
}

bool OutsideInput::StopAsEscape() {
  HeldInput::Drop();
  const bool onTheAir = TBusyWait::Busy();
  TBusyWait::StopInnermost();
  return onTheAir;
}
