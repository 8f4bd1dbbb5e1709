#pragma once

#include <cstddef>
#include <cstdint>

#include "portlib/FatalDrop.h"

// The system's side of the fatal-signal handler, one file per system: the calls it may make
// while the process dies. None allocates or takes a lock.
namespace FatalDropCalls {

// Makes the drop's call; true when it went through.
bool Perform(const FatalDrop& drop);
// Sends bytes on the channel to the watchdog, never waiting.
void SendToWatchdog(intptr_t channel, const char* bytes, size_t count);
// Readies the calling thread to take a fault once its own stack is spent, a stack overflow's:
// on POSIX an alternate signal stack for it, unless it has one already.
void PrepareThisThread();
// Hooks the handler (FatalSignalHandler::DropArmedLines, then what was there before) into the
// system's ways of dying by a fault.
void HookFaults();
// Puts back what was there before, where the handler is still the one in place; where another
// has taken its place since (and may hand faults on to it), keeps this code loaded for good.
void UnhookFaults();

}  // namespace FatalDropCalls
