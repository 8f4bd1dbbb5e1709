#include "portlib/FatalDropCalls.h"

// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on

#include "portlib/FatalSignalHandler.h"

namespace {

LPTOP_LEVEL_EXCEPTION_FILTER gPrevious = nullptr;

// A fault no handler of the program took: the lines are dropped, then whatever filtered such
// faults before decides, and without one Windows ends the process as it would have.
LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* exception) {
  FatalSignalHandler::DropArmedLines();
  return gPrevious != nullptr ? gPrevious(exception) : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

// Windows has the serial API's line calls and Winsock's send; a HID report and the simulated
// port's trace are not reached here.
bool FatalDropCalls::Perform(const FatalDrop& drop) {
  switch (drop.call) {
    case FatalDrop::Call::kIoctlInt:
      return ::EscapeCommFunction(reinterpret_cast<HANDLE>(drop.fd),
                                  static_cast<DWORD>(drop.number)) != 0;
    case FatalDrop::Call::kSend:
      return ::send(static_cast<SOCKET>(drop.fd), reinterpret_cast<const char*>(drop.bytes),
                    static_cast<int>(drop.length), 0) == static_cast<int>(drop.length);
    default:
      return false;
  }
}

// Windows has no alternate stack: the filter of a stack overflow runs on what is left of the
// thread's own, which may not be enough; the watchdog then drops the line.
void FatalDropCalls::PrepareThisThread() {}

void FatalDropCalls::SendToWatchdog(intptr_t channel, const char* bytes, size_t count) {
  // The channel's end never waits (PIPE_NOWAIT): a full pipe loses the message, and the
  // watchdog then drops the line once more.
  DWORD written = 0;
  ::WriteFile(reinterpret_cast<HANDLE>(channel), bytes, static_cast<DWORD>(count), &written,
              nullptr);
}

void FatalDropCalls::HookFaults() {
  gPrevious = ::SetUnhandledExceptionFilter(OnUnhandledException);
}

void FatalDropCalls::UnhookFaults() {
  const LPTOP_LEVEL_EXCEPTION_FILTER current = ::SetUnhandledExceptionFilter(gPrevious);
  if (current == OnUnhandledException) return;
  // Another filter came after this one and may hand faults on to it: it stays, and so does
  // the DLL.
  ::SetUnhandledExceptionFilter(current);
  HMODULE self = nullptr;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&OnUnhandledException), &self);
}
