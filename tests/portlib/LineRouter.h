#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "portlib/PortConfig.h"
#include "portlib/PortRouter.h"
#include "portlib/PortRoutes.h"

// A router over the routes of a portio.ini text, built as the library builds it, with the PTT
// lines made by the test (or over the system's devices when it makes none), no real parallel
// ports, the diagnostics kept in lines and a clock that moves only when the test says so.
class LineRouter {
 public:
  static constexpr std::chrono::milliseconds kBackOff{1000};

  explicit LineRouter(const std::string& config, PortRoutes::LineMaker makeLine = nullptr) {
    RetryPolicy retry;
    retry.backOff = kBackOff;
    retry.now = [this] { return now_; };
    auto routes = std::make_unique<PortRoutes>(diagnostics_, retry);
    routes->Name(PortConfig::Parse(config), "portio.ini");
    if (makeLine) routes->MakeLinesWith(std::move(makeLine));
    router_ = std::make_unique<PortRouter>(std::move(routes));
  }

  PortRouter& operator*() { return *router_; }
  PortRouter* operator->() { return router_.get(); }

  void Pass(std::chrono::milliseconds time) { now_ += time; }
  // Unloading: every route gives its device up.
  void Drop() { router_.reset(); }

  std::vector<std::string> lines;

 private:
  RetryPolicy::Clock::time_point now_{};
  Diagnostics diagnostics_{[this](Severity, const std::string& line) { lines.push_back(line); }};
  std::unique_ptr<PortRouter> router_;
};
