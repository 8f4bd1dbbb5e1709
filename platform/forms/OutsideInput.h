#pragma once

#include <functional>
#include <memory>

// Requests of other programs that act on the windows as the operator's own input does, such as
// a message asked for by a logger. One comes to the GUI thread as the operator's next key press
// would: taken at once while the windows take input; while a message is on the air (see
// TBusyWait) held behind the input held meanwhile and handed over in its turn; after a modal box
// has been closed. An Escape drops it with the input held before it, and so does the end of the
// application: then its dropped call runs instead of its run, so that whoever asked is told.
class OutsideInput {
 public:
  // From any thread. Both calls run on the GUI thread, exactly one of them, at most once; what
  // run raises goes to the application's handler.
  static void Post(std::function<void()> run, std::function<void()> dropped);
  // From any thread: call runs on the GUI thread as soon as it handles events, while a message
  // is on the air too; it is not input and is never held. Dropped, uncalled, once the
  // application has gone.
  static void PostNow(std::function<void()> call);
  // On the GUI thread, what Escape does: the input held is dropped and the message on the air,
  // if any, stopped. True when a message was on the air.
  static bool StopAsEscape();
};

// One request while it waits for its turn: run or, if it never comes, dropped when the last
// holder lets go of it.
class OutsideAction {
 public:
  OutsideAction(std::function<void()> run, std::function<void()> dropped)
      : run_(std::move(run)), dropped_(std::move(dropped)) {}
  ~OutsideAction();
  OutsideAction(const OutsideAction&) = delete;
  OutsideAction& operator=(const OutsideAction&) = delete;

  // Runs it under the application's handler, once.
  void Run();

 private:
  std::function<void()> run_;
  std::function<void()> dropped_;
  bool done_ = false;
};
