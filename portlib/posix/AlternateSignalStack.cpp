#include "portlib/posix/AlternateSignalStack.h"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <mutex>

namespace {

std::mutex gKeyLock;
pthread_key_t gKey;
bool gKeyMade = false;

size_t PageSize() { return static_cast<size_t>(::sysconf(_SC_PAGESIZE)); }

// At least what the system says a signal handler needs (which grows with the processor's
// register state).
size_t StackSize() {
  size_t size = AlternateSignalStack::kMinimumSize;
#ifdef _SC_SIGSTKSZ
  const long wanted = ::sysconf(_SC_SIGSTKSZ);
  if (wanted > 0 && static_cast<size_t>(wanted) > size) size = static_cast<size_t>(wanted);
#endif
  return size;
}

// mapping: the stack and the inaccessible page below it.
void FreeAtThreadEnd(void* mapping) {
  const size_t guard = PageSize();
  stack_t current{};
  if (::sigaltstack(nullptr, &current) == 0 &&
      current.ss_sp == static_cast<char*>(mapping) + guard) {
    stack_t none{};
    none.ss_flags = SS_DISABLE;
    ::sigaltstack(&none, nullptr);
  }
  ::munmap(mapping, guard + StackSize());
}

}  // namespace

void AlternateSignalStack::GiveThisThreadOne() {
  // Asked at every keying: the system is asked once per thread.
  thread_local bool asked = false;
  if (asked) return;
  asked = true;
  stack_t current{};
  if (::sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0) return;
  const size_t guard = PageSize();
  const size_t size = StackSize();
  // A handler that overran the stack would fault on the page below it, not write over memory.
  void* mapping = ::mmap(nullptr, guard + size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return;
  char* stack = static_cast<char*>(mapping) + guard;
  stack_t ours{};
  ours.ss_sp = stack;
  ours.ss_size = size;
  if (::mprotect(stack, size, PROT_READ | PROT_WRITE) != 0 || ::sigaltstack(&ours, nullptr) != 0) {
    ::munmap(mapping, guard + size);
    return;
  }
  const std::lock_guard<std::mutex> lock(gKeyLock);
  if (!gKeyMade) gKeyMade = ::pthread_key_create(&gKey, FreeAtThreadEnd) == 0;
  if (gKeyMade) ::pthread_setspecific(gKey, mapping);
}

void AlternateSignalStack::StopFreeingAtThreadEnds() {
  const std::lock_guard<std::mutex> lock(gKeyLock);
  if (gKeyMade) ::pthread_key_delete(gKey);
  gKeyMade = false;
}
