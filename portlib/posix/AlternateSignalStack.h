#pragma once

#include <cstddef>

// A stack of its own for the fatal-signal handler in a thread that keys a line, so that a
// stack overflow's SIGSEGV still reaches the handler (an alternate signal stack belongs to one
// thread). Each is freed when its thread ends, while this code is loaded.
class AlternateSignalStack {
 public:
  static constexpr size_t kMinimumSize = 64 * 1024;

  // Gives the calling thread one, unless it has one already (ours, or the program's own).
  static void GiveThisThreadOne();
  // Before this code is unloaded: no thread's end may call into it any more. The threads still
  // running keep their stacks (no thread can take another's away), and a later loading finds
  // them there.
  static void StopFreeingAtThreadEnds();
};
