#pragma once

#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "portlib/ConfigReader.h"
#include "portlib/DeathWatch.h"
#include "portlib/Diagnostics.h"
#include "portlib/PendingDrops.h"
#include "portlib/PortBank.h"
#include "portlib/PortRoute.h"
#include "portlib/PortRouter.h"
#include "portlib/PortRoutes.h"
#include "portlib/RetryPolicy.h"
#include "portlib/SystemConfigReader.h"
#include "portlib/TransmitLimiter.h"

// The library's whole state, one per loaded copy. At the first call it chooses how every port is
// reached: all simulated when the environment says so, otherwise as portio.ini routes each
// port and through the real parallel ports for the rest; a portio.ini that is there but cannot
// be read leaves every port absent, since it may route any of them. It releases every port,
// device and file it holds when it is destroyed (the library's unloading).
class PortLibrary {
 public:
  // Names the simulated port's trace file; set and non-empty selects simulation.
  static constexpr const char* kTraceVariable = "TALMONA_PORTIO_TRACE";
  static constexpr const char* kConfigFileName = "portio.ini";

  PortLibrary() : PortLibrary(ReportToOperator) {}
  // configPath: portio.ini, by default in the library's own folder, read through config.
  explicit PortLibrary(
      DiagnosticSink report, RetryPolicy retry = {}, std::string configPath = DefaultConfigPath(),
      std::shared_ptr<ConfigReader> config = std::make_shared<SystemConfigReader>())
      : diagnostics_(std::move(report)),
        retry_(std::move(retry)),
        configPath_(std::move(configPath)),
        config_(std::move(config)) {}
  // Drops every line still keyed before the routes go, and lets the watchdog go.
  ~PortLibrary();
  PortLibrary(const PortLibrary&) = delete;
  PortLibrary& operator=(const PortLibrary&) = delete;

  // Before the first access: from the first keying on, a death of the process drops the keyed
  // lines, by a handler of fatal signals and by the watchdog program at watchdogPath (none
  // when empty).
  void WatchAgainstDeath(std::string watchdogPath) {
    watchDeath_ = true;
    watchdogPath_ = std::move(watchdogPath);
  }
  // Before the first access: every PTT line of portio.ini's routes handed to wrap once made.
  void WrapLinesWith(PortRoutes::LineWrapper wrap) { wrapLine_ = std::move(wrap); }

  // Runs access(bank) with the bank, one caller at a time. Nothing may escape into a C caller:
  // should anything fail (memory, say), the access reads as a floating bus and writes nothing.
  template <typename Access>
  auto With(Access access) noexcept {
    using Result = decltype(access(std::declval<PortBank&>()));
    try {
      const std::lock_guard<std::mutex> lock(mutex_);
      return access(static_cast<PortBank&>(Router()));
    } catch (...) {
      if constexpr (!std::is_void_v<Result>) return std::numeric_limits<Result>::max();
    }
  }

  // How the port the address belongs to is reached, opening it as an access would.
  RouteDescription Describe(uint16_t address) noexcept;
  // What the PTT line of the port the address belongs to does now, asked as an access would.
  PttLineReport PttLineState(uint16_t address) noexcept;

  // The bases of LPT1, LPT2 and LPT3, then of every other port portio.ini names.
  std::vector<uint16_t> NamedPorts() noexcept;

  static std::string DefaultConfigPath();

 private:
  PortRouter& Router();
  void WatchTransmitLimits();
  void HoldTails();
  void DropAgainWhilePending();
  // On the limiter's thread.
  void DropAtLimit(uint16_t base);
  std::unique_ptr<RouteMaker> ConfiguredOrParallelRoutes();
  void TakeRoutesOf(const std::string& text, PortRoutes& routes);

  // Outlives the router, whose routes report through it.
  Diagnostics diagnostics_;
  RetryPolicy retry_;
  std::string configPath_;
  std::shared_ptr<ConfigReader> config_;
  std::vector<uint16_t> namedPorts_;
  std::mutex mutex_;
  PortRoutes::LineWrapper wrapLine_;
  bool watchDeath_ = false;
  std::string watchdogPath_;
  std::unique_ptr<DeathWatch> deathWatch_;
  std::vector<PortConfig::PortTime> transmitLimits_;
  std::vector<PortConfig::PortTime> tails_;
  std::unique_ptr<PortRouter> router_;
  // Their threads take the lock to drop a line: stopped once the router has gone.
  std::unique_ptr<TransmitLimiter> limiter_;
  std::unique_ptr<PortTimers> tailTimers_;
  std::unique_ptr<PendingDrops> pendingDrops_;
};
