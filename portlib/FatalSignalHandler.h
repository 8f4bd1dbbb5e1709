#pragma once

#include <cstdint>

#include "portlib/FatalDrop.h"

// Drops every PTT line that may be keyed when the process dies of a fault: on POSIX a handler
// of SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT, on Windows an unhandled-exception filter
// (which reaches the serial and rigctld routes there), each in FatalDropCalls.
// On POSIX the handler runs on an alternate signal stack in each thread that keyed a line, so
// that a stack overflow there still drops it; a thread that never keyed has none, unless the
// program gave it one, and its overflow is left to the watchdog.
// It makes only the calls the lines' FatalDrops name, kept ready here while the process is
// well, then hands over to whatever handled the signal before and lets the signal end the
// process as it would have. A line it dropped for certain is said to the watchdog, which then
// leaves it alone (a ppdev port claimed again would go high for a moment).
//
// One table for the whole process; it is changed by one thread at a time (the library's
// lock), and read by the handler at any moment, so an entry is taken out of use while it is
// being changed.
class FatalSignalHandler {
 public:
  static constexpr int kLines = 16;

  // Installs the handler, once until Uninstall.
  static void Install();
  // Before the library is unloaded: the handler before it is put back.
  static void Uninstall();
  // The calling thread keys a line: a fault on it reaches the handler even when it has run out
  // of stack.
  static void PrepareThisThread();
  // The line of the port at base may be keyed; drop is how to drop it now (none: the watchdog
  // alone can).
  static void Arm(uint16_t base, const FatalDrop& drop);
  // The line of the port at base is down.
  static void Disarm(uint16_t base);
  static void DisarmAll();
  // Where a certain drop is said: the watchdog's end of the library's channel; -1 for nowhere.
  static void TellWatchdogOn(intptr_t channel);

  // What the handler does before handing the signal on; the number of lines dropped.
  static int DropArmedLines();
};
