/*
 * Installs a handler for the fatal signals that asks FatalSignalHandler to drop the armed lines.
 * It then passes the signal to the action that was there before and lets the default action end
 * the process. HookFaults saves each earlier action and installs OnFatalSignal on the alternate
 * stack; UnhookFaults puts an earlier action back only where ours is still the one installed.
 * Perform carries out one prepared FatalDrop with plain system calls, and formats numbers by hand
 * rather than through stdio.
 */
#include "portlib/FatalDropCalls.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "portlib/FatalSignalHandler.h"
#include "portlib/posix/AlternateSignalStack.h"
#include "portlib/posix/LibraryPin.h"

namespace {

// The order of this array indexes gPrevious and gHooked.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr size_t kSignalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];

// Filled by HookFaults for each signal it hooks, and read by HandOn.
struct sigaction gPrevious[kSignalCount];
// Which signals have the handler, so that only those are put back.
bool gHooked[kSignalCount] = {};

// Decimal digits of value into text, which has room; the number of characters.
size_t Decimal(uint64_t value, char* text) {
  // Twenty-four places hold the 20 digits of the largest uint64_t. For example, 1205 is stored as
  // '5','0','2','1' and copied back as "1205", count 4; zero gives "0" because the loop runs once.
  char reversed[24];
  size_t count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (size_t i = 0; i < count; ++i) text[i] = reversed[count - 1 - i];
  return count;
}

// True only when the call did everything asked of it: an ioctl returning 0, or a write or send
// taking every byte. kNone does nothing and returns false.
bool Call(const FatalDrop& drop) {
  const int fd = static_cast<int>(drop.fd);
  switch (drop.call) {
    case FatalDrop::Call::kNone:
      return false;
    case FatalDrop::Call::kIoctlByte: {
      unsigned char byte = drop.bytes[0];
      return ::ioctl(fd, drop.request, &byte) == 0;
    }
    case FatalDrop::Call::kIoctlInt: {
      int number = drop.number;
      return ::ioctl(fd, drop.request, &number) == 0;
    }
    case FatalDrop::Call::kWrite:
      return ::write(fd, drop.bytes, drop.length) == static_cast<ssize_t>(drop.length);
    case FatalDrop::Call::kSend:
      // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE, and MSG_DONTWAIT keeps a full
      // socket from blocking.
      return ::send(fd, drop.bytes, drop.length, MSG_NOSIGNAL | MSG_DONTWAIT) ==
             static_cast<ssize_t>(drop.length);
    case FatalDrop::Call::kTraceWrite: {
      // The same clock as the trace's other lines.
      timespec now{};
      ::clock_gettime(CLOCK_MONOTONIC, &now);
      // Forty-eight characters cover the microsecond count and the space; the rest holds up to
      // kMaxBytes of the drop's bytes.
      char line[48 + FatalDrop::kMaxBytes];
      // Microseconds: 12 s and 345678901 ns give 12345678.
      size_t length = Decimal(
          static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_nsec) / 1000u,
          line);
      line[length++] = ' ';
      for (size_t i = 0; i < drop.length; ++i) line[length++] = static_cast<char>(drop.bytes[i]);
      return ::write(fd, line, length) == static_cast<ssize_t>(length);
    }
  }
  return false;
}

// Calls the earlier handler in whichever form it was installed. Default and ignore are skipped
// here because OnFatalSignal raises the default action itself.
void HandOn(int signal, siginfo_t* info, void* context) {
  for (size_t i = 0; i < kSignalCount; ++i) {
    if (kFatalSignals[i] != signal) continue;
    const struct sigaction& previous = gPrevious[i];
    if ((previous.sa_flags & SA_SIGINFO) != 0) {
      if (previous.sa_sigaction != nullptr) previous.sa_sigaction(signal, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
      previous.sa_handler(signal);
    }
  }
}

// errno is saved so that the drop calls do not change what the interrupted code sees if the
// process goes on.
void OnFatalSignal(int signal, siginfo_t* info, void* context) {
  const int saved = errno;
  // The lines are dropped before any earlier handler runs, since that handler might not return.
  FatalSignalHandler::DropArmedLines();
  HandOn(signal, info, context);
  // The signal's own action: blocked while this runs, it ends the process (a core dump where
  // one is due) as soon as the handler returns; a fault would strike again anyway.
  struct sigaction fallback {};
  // Resetting to SIG_DFL and raising again gives the signal its normal effect once this handler
  // returns.
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  ::raise(signal);
  errno = saved;
}

}  // namespace

bool FatalDropCalls::Perform(const FatalDrop& drop) { return Call(drop); }

void FatalDropCalls::SendToWatchdog(intptr_t channel, const char* bytes, size_t count) {
  ::send(static_cast<int>(channel), bytes, count, MSG_NOSIGNAL | MSG_DONTWAIT);
}

void FatalDropCalls::PrepareThisThread() { AlternateSignalStack::GiveThisThreadOne(); }

// gHooked is cleared first, so a signal whose sigaction fails, or one the program ignores, stays
// marked as unhooked.
void FatalDropCalls::HookFaults() {
  for (size_t i = 0; i < kSignalCount; ++i) {
    gHooked[i] = false;
    struct sigaction previous {};
    ::sigaction(kFatalSignals[i], nullptr, &previous);
    // A program that ignores the signal keeps it so: no handler of ours would make it fatal.
    if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN) continue;
    gPrevious[i] = previous;
    struct sigaction ours {};
    ours.sa_sigaction = OnFatalSignal;
    // SA_ONSTACK runs the handler on the thread's alternate stack, where PrepareThisThread gave it
    // one. The empty mask blocks no other signal while the handler runs.
    ours.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&ours.sa_mask);
    gHooked[i] = ::sigaction(kFatalSignals[i], &ours, nullptr) == 0;
  }
}

// Where another handler has replaced ours, it may still call ours as its previous one, so the
// library is pinned instead of the action being put back. Freeing the alternate stacks at thread
// ends stops only when every hooked signal was restored.
void FatalDropCalls::UnhookFaults() {
  bool staysLoaded = false;
  for (size_t i = 0; i < kSignalCount; ++i) {
    if (!gHooked[i]) continue;
    gHooked[i] = false;
    struct sigaction current {};
    ::sigaction(kFatalSignals[i], nullptr, &current);
    if ((current.sa_flags & SA_SIGINFO) != 0 && current.sa_sigaction == OnFatalSignal) {
      ::sigaction(kFatalSignals[i], &gPrevious[i], nullptr);
    } else {
      KeepThisLibraryLoaded();
      staysLoaded = true;
    }
  }
  if (!staysLoaded) AlternateSignalStack::StopFreeingAtThreadEnds();
}
