#pragma once

#include <windows.h>

#include <vector>

// What a modal box does to the program's other windows while it is shown: every visible and
// enabled top-level window of the thread is disabled, so that no form takes a key or a click
// from behind the box (F1 to F7 would key the transmitter), and enabled again by the
// destructor. The system's own boxes disable their owner themselves and hand it the activation
// back when they end: that one is left to them.
class DisabledWindows {
 public:
  explicit DisabledWindows(HWND leftToTheBox = nullptr);
  ~DisabledWindows();
  DisabledWindows(const DisabledWindows&) = delete;
  DisabledWindows& operator=(const DisabledWindows&) = delete;

 private:
  static BOOL CALLBACK Disable(HWND window, LPARAM self);

  HWND leftToTheBox_;
  std::vector<HWND> windows_;
};
