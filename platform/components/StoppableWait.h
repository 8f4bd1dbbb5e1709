#pragma once

#include <functional>
#include <stop_token>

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
