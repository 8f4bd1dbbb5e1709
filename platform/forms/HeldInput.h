#pragma once

#include <memory>

class OutsideAction;

// The input held while the program is busy (see TBusyWait), kept by each GUI backend in the
// platform's own terms, in the order it came.
class HeldInput {
 public:
  // The GUI thread's side of a blocking call made on a worker thread.
  class Wait {
   public:
    virtual ~Wait() = default;
    // From the worker, once the call has returned.
    virtual void Notify() = 0;
    // Handles every event but input until notified. Input is held, except Escape, which drops
    // what is held and calls TBusyWait::StopInnermost. The end of the application meanwhile
    // stops the work too, and is passed on once the call has returned.
    virtual void HandleEventsUntilNotified() = 0;
  };

  static std::unique_ptr<Wait> MakeWait();
  // Hands the oldest input held to its window as the message loop would have; false when
  // nothing is held.
  static bool HandOverNext();
  static void Drop();
  // A request of another program as input (see OutsideInput): held while a message is on the
  // air, put off while a modal box is shown, run at once otherwise.
  static void TakeOutside(const std::shared_ptr<OutsideAction>& action);
};
