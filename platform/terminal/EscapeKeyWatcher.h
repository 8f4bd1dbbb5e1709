#pragma once

#include <functional>
#include <memory>

// Watches the terminal on standard input, when it is one, for an Escape typed alone, and then
// calls onEscape, once, on a thread of its own. Meant for a command that a full-screen
// terminal program runs while it waits for it: that program's terminal is in raw mode, so each
// key arrives as typed. The other keys typed meanwhile are the waiting program's: they are
// handed back to the terminal when the watch ends, for it to read them as typed.
// Without a terminal (or on a system whose terminals this does not read) it watches nothing.
class EscapeKeyWatcher {
 public:
  explicit EscapeKeyWatcher(std::function<void()> onEscape);
  ~EscapeKeyWatcher();
  EscapeKeyWatcher(const EscapeKeyWatcher&) = delete;
  EscapeKeyWatcher& operator=(const EscapeKeyWatcher&) = delete;

 private:
  struct State;
  std::unique_ptr<State> state_;
};
