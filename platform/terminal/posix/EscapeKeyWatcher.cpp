#include "platform/terminal/EscapeKeyWatcher.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

constexpr char kEscape = 27;
// A function key's sequence also begins with Escape; its other bytes follow at once.
constexpr int kSequenceMilliseconds = 30;
// How often the watch looks whether it is to end.
constexpr int kTickMilliseconds = 50;

bool Readable(int milliseconds) {
  pollfd wait{STDIN_FILENO, POLLIN, 0};
  return ::poll(&wait, 1, milliseconds) > 0 && (wait.revents & POLLIN) != 0;
}

}  // namespace

struct EscapeKeyWatcher::State {
  std::function<void()> onEscape;
  std::atomic<bool> ending{false};
  std::string others;  // the keys that are not an Escape alone, in the order typed
  std::thread thread;

  void Watch() {
    while (!ending) {
      if (!Readable(kTickMilliseconds)) continue;
      char byte = 0;
      if (::read(STDIN_FILENO, &byte, 1) != 1) return;
      if (byte == kEscape && !Readable(kSequenceMilliseconds)) {
        onEscape();
        return;
      }
      others += byte;
    }
  }

  // TIOCSTI puts bytes into the terminal's input queue as if typed: the waiting program reads
  // them next. Where the kernel refuses it, those keys are lost, as they would be on a reset.
  void HandBack() const {
    for (const char byte : others) {
      if (::ioctl(STDIN_FILENO, TIOCSTI, &byte) != 0) return;
    }
  }
};

EscapeKeyWatcher::EscapeKeyWatcher(std::function<void()> onEscape)
    : state_(std::make_unique<State>()) {
  state_->onEscape = std::move(onEscape);
  if (!::isatty(STDIN_FILENO)) return;
  state_->thread = std::thread([state = state_.get()] { state->Watch(); });
}

EscapeKeyWatcher::~EscapeKeyWatcher() {
  if (!state_->thread.joinable()) return;
  state_->ending = true;
  state_->thread.join();
  state_->HandBack();
}
