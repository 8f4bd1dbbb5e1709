#pragma once

#include <functional>
#include <stop_token>

// On MinGW a stop callback destroyed while another thread runs it waits on a semaphore, which
// must be the system's: GCC 12's own can miss the wake-up there and wait for good (see
// the top CMakeLists.txt).
#if defined(__MINGW32__) && !defined(_GLIBCXX_USE_POSIX_SEMAPHORE)
#error "Build for Windows through the top CMakeLists.txt: the stop callbacks need its semaphores"
#endif

// Blocking calls that the operator can stop, such as the delay and the sound of a message.
class StoppableWait {
 public:
  virtual ~StoppableWait() = default;

  // Stopped once the operator has asked to stop.
  virtual std::stop_token StopToken() const = 0;

  // Makes a call that blocks until it is done or until the token it is given is stopped, and
  // returns once the call has returned; an error that the call raises comes out here.
  virtual void Wait(const std::function<void(std::stop_token)>& call) = 0;
};
