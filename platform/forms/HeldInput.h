#pragma once

#include <cstdint>
#include <memory>

class OutsideAction;

// The input held while the program is busy (see TBusyWait), in the order it came. Each GUI
// backend catches the input where it arrives and gives it here in the platform's own terms;
// what becomes of it, Escape included, is decided here alone.
class HeldInput {
 public:
  // The GUI thread's side of a blocking call made on a worker thread.
  class Wait {
   public:
    virtual ~Wait() = default;
    // From the worker, once the call has returned.
    virtual void Notify() = 0;
    // Handles every event but input until notified; the input goes to Take. The end of the
    // application meanwhile stops the work too, and is passed on once the call has returned.
    virtual void HandleEventsUntilNotified() = 0;
  };

  // One piece of input as the platform delivered it.
  class Input {
   public:
    virtual ~Input() = default;
    // The virtual key that the input presses down, 0 for any other input.
    virtual uint16_t KeyPressed() const = 0;
    // The close box of a window, or Alt+F4.
    virtual bool RequestsClose() const = 0;
    // Hands the input to its window as the message loop would have; false when the window is
    // gone and nothing was handed over.
    virtual bool HandOver() = 0;
  };

  static std::unique_ptr<Wait> MakeWait();
  // Input that came while a call blocks. It is held, except Escape, which drops what is held and
  // calls TBusyWait::StopInnermost, and a request to close a window, which the backend hands on
  // at once (false): the form decides, and the main form's close ends the program, which stops
  // the work and drops what is held.
  static bool Take(std::unique_ptr<Input> input);
  // Hands the oldest input held to its window; false when nothing is held.
  static bool HandOverNext();
  static void Drop();
  // A request of another program as input (see OutsideInput): held while a message is on the
  // air, behind the input held before it; else run as RunOutside says.
  static void TakeOutside(const std::shared_ptr<OutsideAction>& action);

 private:
  // The backend's: runs the request, or puts it off while a modal box is shown.
  static void RunOutside(const std::shared_ptr<OutsideAction>& action);
};
