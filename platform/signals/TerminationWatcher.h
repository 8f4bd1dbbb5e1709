#pragma once

#include <functional>
#include <memory>

// Watches for the requests to end the process that come from outside (SIGTERM, SIGINT, SIGHUP
// on POSIX) and hands each to a handler on a thread of its own, so that the handler runs even
// while the GUI thread is blocked in a playback or a sleep.
// Create it first thing in main, before any other thread exists: the requests are blocked in
// the creating thread and in every thread started after it, so only the watcher sees them.
// A broken pipe is no request to end: on POSIX, SIGPIPE is ignored from then on.
class TerminationWatcher {
 public:
  using Handler = std::function<void(int signal)>;

  TerminationWatcher();
  ~TerminationWatcher();
  TerminationWatcher(const TerminationWatcher&) = delete;
  TerminationWatcher& operator=(const TerminationWatcher&) = delete;

  // The handler runs on the watcher's thread. Without one, a request ends the process at once.
  void SetHandler(Handler handler);

 private:
  struct State;
  std::unique_ptr<State> state_;
};
