#include "platform/signals/TerminationWatcher.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

sigset_t TerminationSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  return set;
}

}  // namespace

struct TerminationWatcher::State {
  std::mutex mutex;
  Handler handler;
  std::atomic<bool> stopping{false};
  std::thread thread;

  // Waits without a timeout, so that an idle program never wakes for it. The destructor ends the
  // wait with one of the signals, sent to this thread alone; `stopping` tells it from a request,
  // which then comes too late to matter: the program is ending on its own.
  void Watch() {
    const sigset_t signals = TerminationSignals();
    while (true) {
      const int signal = ::sigwaitinfo(&signals, nullptr);
      if (stopping) return;
      if (signal > 0) Deliver(signal);
    }
  }

  // Under the lock: SetHandler(nullptr) returns only once no handler runs any more, so what the
  // handler reaches can be destroyed right after it.
  void Deliver(int signal) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!handler) ::_exit(128 + signal);
    handler(signal);
  }
};

TerminationWatcher::TerminationWatcher() : state_(std::make_unique<State>()) {
  const sigset_t signals = TerminationSignals();
  ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // A write to a closed pipe (stderr or stdout of a program whose reader went away) must fail
  // with EPIPE, not end the process while the line may be keyed.
  ::signal(SIGPIPE, SIG_IGN);
  state_->thread = std::thread([state = state_.get()] { state->Watch(); });
}

TerminationWatcher::~TerminationWatcher() {
  state_->stopping = true;
  // Blocked in every thread, so it stays pending for the watcher even before it waits again.
  ::pthread_kill(state_->thread.native_handle(), SIGHUP);
  state_->thread.join();
}

void TerminationWatcher::SetHandler(Handler handler) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->handler = std::move(handler);
}
