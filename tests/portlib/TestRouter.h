#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "portlib/Diagnostics.h"
#include "portlib/PortRouter.h"
#include "portlib/PortRoutes.h"
#include "portlib/RetryPolicy.h"

// A router over the given sources, built as the library builds it for real ports, with the
// diagnostics it says kept in lines and a clock that moves only when the test says so.
class TestRouter {
 public:
  static constexpr std::chrono::milliseconds kBackOff{1000};

  explicit TestRouter(std::vector<std::unique_ptr<PortSource>> sources) {
    RetryPolicy retry;
    retry.backOff = kBackOff;
    retry.now = [this] { return now_; };
    router_ = std::make_unique<PortRouter>(
        std::make_unique<PortRoutes>(diagnostics_, std::move(retry), std::move(sources)));
  }

  PortRouter& operator*() { return *router_; }
  PortRouter* operator->() { return router_.get(); }

  void Pass(std::chrono::milliseconds time) { now_ += time; }
  // Unloading: every route gives its port up.
  void Drop() { router_.reset(); }

  std::vector<std::string> lines;
  // Called as each line is said, to see what the port had been told by then.
  std::function<void(const std::string&)> onLine;

 private:
  RetryPolicy::Clock::time_point now_{};
  Diagnostics diagnostics_{[this](Severity, const std::string& line) {
    lines.push_back(line);
    if (onLine) onLine(line);
  }};
  std::unique_ptr<PortRouter> router_;
};
