#pragma once

#include <functional>
#include <stop_token>

#include "platform/components/StoppableWait.h"

// A stretch of work on the GUI thread, such as a message on the air, during which the windows
// take no input but the key that stops it. What the operator types or clicks meanwhile is held
// and handed to the windows in order once the work is over, as if it had waited in the
// platform's input queue. Escape, in any window of the program, stops the work and drops the
// input held before it: an operator who stops wants nothing more sent. Input after the Escape
// is kept.
// The work's blocking calls go through Wait, which makes each on a thread of its own while the
// GUI thread handles every event but input (the windows repaint meanwhile), so that it sees the
// Escape while the call blocks.
class TBusyWait : public StoppableWait {
 public:
  // Runs the work, busy, then hands the input held meanwhile to the windows, unless an outer
  // stretch of work, or a hand-over that is already running, will do it. A work that raises
  // ends with the input it held dropped: the message box that reports the error would have
  // taken or refused it.
  static void Run(const std::function<void(StoppableWait&)>& work);

  // Stops the innermost work that is running, if any: Escape, or the end of the application.
  static void StopInnermost();
  // Some work is running: the windows take no input but Escape.
  static bool Busy();

  std::stop_token StopToken() const override { return stop_.get_token(); }
  void Wait(const std::function<void(std::stop_token)>& call) override;

 private:
  TBusyWait() = default;
  static void HandOverHeldInput();

  std::stop_source stop_;
};
