#pragma once

#include <functional>
#include <stop_token>

#include "platform/components/StoppableWait.h"

// Makes each blocking call on the calling thread; the test requests the stop.
class InlineWait : public StoppableWait {
 public:
  std::stop_token StopToken() const override { return stop.get_token(); }
  void Wait(const std::function<void(std::stop_token)>& call) override {
    {
      struct Calling {
        int& count;
        explicit Calling(int& c) : count(++c) {}
        ~Calling() { --count; }
      } scope(calling);
      call(stop.get_token());
    }
    if (afterEachCall) afterEachCall();
  }

  std::stop_source stop;
  // Runs once each call has returned.
  std::function<void()> afterEachCall;
  // Above zero while a call is being made: what the GUI thread would make on a worker.
  int calling = 0;
};
