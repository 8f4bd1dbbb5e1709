#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "portlib/ConfiguredRoutes.h"
#include "portlib/DeviceRoutes.h"
#include "portlib/PortConfig.h"
#include "portlib/PortRouter.h"

// A router over the routes of a portio.ini text, built as the library builds it, with the PTT
// lines made by the test, no real parallel ports, the diagnostics kept in lines and a clock
// that moves only when the test says so.
class LineRouter {
 public:
  static constexpr std::chrono::milliseconds kBackOff{1000};

  LineRouter(const std::string& config, ConfiguredRoutes::LineMaker makeLine) {
    RetryPolicy retry;
    retry.backOff = kBackOff;
    retry.now = [this] { return now_; };
    auto parallel = std::make_unique<DeviceRoutes>(std::vector<std::unique_ptr<PortSource>>{},
                                                   diagnostics_, retry);
    router_ = std::make_unique<PortRouter>(std::make_unique<ConfiguredRoutes>(
        PortConfig::Parse(config), "portio.ini", std::move(parallel), std::move(makeLine),
        diagnostics_, retry));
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
