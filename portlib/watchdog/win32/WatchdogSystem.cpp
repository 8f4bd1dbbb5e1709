#include "portlib/watchdog/WatchdogSystem.h"

#include <windows.h>

#include <cstdlib>
#include <mutex>

#include "portlib/PortLibrary.h"

namespace {

// Once the program has ended, the time for the rest of the channel to come in: its writing
// end went with the program, so the end follows at once unless another process holds a copy.
constexpr DWORD kRestOfTheChannel = 2000;

struct Channel {
  HANDLE input = nullptr;
  std::mutex mutex;
  WatchdogOrders orders;
};

DWORD WINAPI ReadToTheEnd(void* context) {
  Channel& channel = *static_cast<Channel*>(context);
  char buffer[256];
  DWORD count = 0;
  while (::ReadFile(channel.input, buffer, sizeof buffer, &count, nullptr)) {
    const std::lock_guard<std::mutex> lock(channel.mutex);
    channel.orders.Take(buffer, count);
  }
  return 0;
}

HANDLE ProcessHandle(const std::string& text) {
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value == 0) return nullptr;
  return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(value));
}

}  // namespace

void WatchdogSystem::Prepare() {
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
}

// The channel ends when the library lets the watchdog go, or with the program: its process
// handle is signalled however the program ended (TerminateProcess included, which is how Wine
// ends a process killed on the host), and the channel may not end by itself should another
// process hold a copy of its writing end.
WatchdogOrders WatchdogSystem::OrdersUntilTheProgramEnds(const std::string& parent) {
  // Static: a reader that cannot be stopped goes on reading into it until the watchdog ends.
  static Channel channel;
  channel.input = ::GetStdHandle(STD_INPUT_HANDLE);
  HANDLE reader = ::CreateThread(nullptr, 0, ReadToTheEnd, &channel, 0, nullptr);
  if (reader == nullptr) {
    ReadToTheEnd(&channel);
    return channel.orders;
  }
  HANDLE program = ProcessHandle(parent);
  const HANDLE ends[] = {reader, program};
  // A handle that is no process's (a watchdog started by hand) leaves the channel alone.
  if (::WaitForMultipleObjects(program != nullptr ? 2 : 1, ends, FALSE, INFINITE) == WAIT_FAILED) {
    ::WaitForSingleObject(reader, INFINITE);
  }
  if (::WaitForSingleObject(reader, kRestOfTheChannel) == WAIT_TIMEOUT) {
    ::CancelSynchronousIo(reader);
    ::WaitForSingleObject(reader, kRestOfTheChannel);
  }
  const std::lock_guard<std::mutex> lock(channel.mutex);
  return channel.orders;
}

void WatchdogSystem::SimulatePortsInto(const std::string& trace) {
  // An empty value takes the variable out of the environment.
  ::_putenv_s(PortLibrary::kTraceVariable, trace.c_str());
}
