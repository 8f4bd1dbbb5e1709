/*
 * Holds the library's one state behind a single mutex: every public call takes it and goes through
 * Router(), which builds the routes at the first call and keeps them until destruction. Router()
 * chooses all-simulated ports, a bank that refuses every port, or portio.ini's routes over the
 * system's parallel ports. It then attaches the death watch, transmit limiter, tail timers and
 * pending-drop retries, whose own threads call back in under the same mutex. The destructor makes
 * drops go out at once, tears the router down, and only then stops those threads.
 */
#include "portlib/PortLibrary.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>

#include "core/PortAddress.h"
#include "portlib/LibraryFolder.h"
#include "portlib/PortConfig.h"
#include "portlib/PortSource.h"

namespace {

// Joins the ports' labels with ", " into one diagnostic line; an empty list gives an empty string.
std::string PortList(const std::vector<uint16_t>& bases) {
  std::string list;
  for (const uint16_t base : bases) list += (list.empty() ? "" : ", ") + PortLabel(base);
  return list;
}

}  // namespace

RouteDescription PortLibrary::Describe(uint16_t address) noexcept {
  try {
    const std::lock_guard<std::mutex> lock(mutex_);
    return Router().Describe(address);
  } catch (const std::exception& error) {
    // A failure reads as a port that does not answer, with the error's words as its text.
    return {false, std::string("the port library failed: ") + error.what()};
  } catch (...) {
    return {false, "the port library failed"};
  }
}

PttLineReport PortLibrary::PttLineState(uint16_t address) noexcept {
  try {
    const std::lock_guard<std::mutex> lock(mutex_);
    return Router().PttLineState(address);
  } catch (const std::exception& error) {
    // A failure cannot show the line down, so it is reported as possibly keyed rather than down.
    return {PttLineReport::State::kMayBeKeyed,
            std::string("the port library failed: ") + error.what()};
  } catch (...) {
    return {PttLineReport::State::kMayBeKeyed, "the port library failed"};
  }
}

std::vector<uint16_t> PortLibrary::NamedPorts() noexcept {
  try {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Called for its side effect: namedPorts_ holds nothing until Router() has added the LPT bases
    // and portio.ini's names.
    Router();
    return namedPorts_;
  } catch (...) {
    return {};
  }
}

PortLibrary::~PortLibrary() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // From here a drop is written at once: a tail held past the unload would leave the line to
    // the watchdog, which would open the device again to drop it.
    if (router_) {
      // An empty tail map and no timers make every later drop go out at once; EndAllHolds then
      // ends the tails already running.
      router_->HoldDrops({}, nullptr);
      router_->EndAllHolds();
    }
    // The watchdog is told while the router still exists, since Unloading is handed it.
    if (deathWatch_ && router_) deathWatch_->Unloading(*router_);
    router_.reset();
  }
  // Reset after the lock is released because their callbacks take mutex_; router_ is already null,
  // so a callback still running finds no router and does nothing.
  limiter_.reset();
  tailTimers_.reset();
  pendingDrops_.reset();
}

std::string PortLibrary::DefaultConfigPath() { return LibraryFolder() + kConfigFileName; }

PortRouter& PortLibrary::Router() {
  // Runs once: router_ stays set afterwards, so the trace variable and portio.ini are read only at
  // the first call.
  if (!router_) {
    for (const LptPort& port : kLptPorts) namedPorts_.push_back(port.base);
    const char* tracePath = std::getenv(kTraceVariable);
    std::unique_ptr<RouteMaker> routes;
    // A variable that is set but empty counts as unset.
    const bool simulated = tracePath != nullptr && *tracePath != '\0';
    if (simulated) {
      auto simulated = std::make_unique<PortRoutes>(diagnostics_, retry_);
      simulated->SimulateTheRest(std::string(kTraceVariable) + " is set", tracePath);
      routes = std::move(simulated);
    } else {
      routes = ConfiguredOrParallelRoutes();
    }
    router_ = std::make_unique<PortRouter>(std::move(routes));
    if (watchDeath_) {
      deathWatch_ = std::make_unique<DeathWatch>(watchdogPath_, configPath_,
                                                 simulated ? tracePath : "", diagnostics_);
      router_->Watch(deathWatch_.get());
    }
    // These three register with router_, so they must come after it is made.
    WatchTransmitLimits();
    HoldTails();
    DropAgainWhilePending();
  }
  return *router_;
}

// Every port on the real parallel ports, unless portio.ini routes it elsewhere.
std::unique_ptr<RouteMaker> PortLibrary::ConfiguredOrParallelRoutes() {
  std::string text;
  std::string why;
  switch (config_->Read(configPath_, text, why)) {
    case ConfigReader::Outcome::kMissing:
      // No portio.ini: every port goes through the system's parallel ports, and wrapLine_ is never
      // applied.
      return std::make_unique<PortRoutes>(diagnostics_, retry_, SystemPortSources());
    case ConfigReader::Outcome::kFailed: {
      const std::string unread = configPath_ + " cannot be read (" + why + ")";
      diagnostics_.SayAlways(Severity::kError,
                             unread + "; every port is left absent, since it may route any");
      auto refused = std::make_unique<PortRoutes>(diagnostics_, retry_);
      // A file that is there but unreadable may route any port, so no port is opened rather than
      // one keyed by a guess.
      refused->RefuseEveryPort(unread);
      return refused;
    }
    case ConfigReader::Outcome::kRead:
      break;
  }
  auto routes = std::make_unique<PortRoutes>(diagnostics_, retry_, SystemPortSources());
  if (wrapLine_) routes->WrapLinesWith(wrapLine_);
  TakeRoutesOf(text, *routes);
  return routes;
}

void PortLibrary::TakeRoutesOf(const std::string& text, PortRoutes& routes) {
  PortConfig config = PortConfig::Parse(text);
  for (const PortConfig::Problem& problem : config.problems) {
    // A problem tied to a base leaves only that port absent; one without a base leaves absent
    // every port lacking a route line of its own.
    diagnostics_.SayAlways(
        Severity::kError,
        configPath_ + " line " + std::to_string(problem.line) + ": " + problem.reason + "; " +
            (problem.base ? PortLabel(*problem.base) + " is left absent"
                          : "every port without a route line of its own is left absent, since "
                            "the line may have meant any of them"));
  }
  std::vector<uint16_t> routed;
  for (const RouteSpec& route : config.routes) routed.push_back(route.base);
  if (!routed.empty()) {
    diagnostics_.SayAlways(Severity::kNotice,
                           "routes of " + PortList(routed) + " read from " + configPath_);
  }
  // Appends each base portio.ini names after the LPT bases, skipping any already listed, so 0x378
  // named again is not added twice.
  for (const uint16_t base : config.NamedBases()) {
    if (std::find(namedPorts_.begin(), namedPorts_.end(), base) == namedPorts_.end()) {
      namedPorts_.push_back(base);
    }
  }
  // Copied before config is moved into routes below, which would leave them to be read from a
  // moved-from object.
  transmitLimits_ = config.transmitLimits;
  tails_ = config.tails;
  routes.Name(std::move(config), configPath_);
}

void PortLibrary::WatchTransmitLimits() {
  std::map<uint16_t, std::chrono::milliseconds> limits;
  for (const PortConfig::TransmitLimit& limit : transmitLimits_) {
    // A limit of 0 means none and is skipped; a base given twice keeps its later time in the map.
    if (limit.time.count() > 0) limits[limit.base] = limit.time;
  }
  if (limits.empty()) return;
  limiter_ = std::make_unique<TransmitLimiter>(std::move(limits),
                                               [this](uint16_t base) { DropAtLimit(base); });
  router_->Watch(limiter_.get());
}

void PortLibrary::HoldTails() {
  std::map<uint16_t, std::chrono::milliseconds> tails;
  for (const PortConfig::PortTime& tail : tails_) {
    if (tail.time.count() > 0) tails[tail.base] = tail.time;
  }
  if (tails.empty()) return;
  tailTimers_ = std::make_unique<PortTimers>([this](uint16_t base) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Runs on the timer's thread, so it takes the lock and checks router_, which may already be
    // gone.
    if (router_) router_->EndHold(base);
  });
  router_->HoldDrops(std::move(tails), tailTimers_.get());
}

void PortLibrary::DropAgainWhilePending() {
  // Made even without portio.ini, since a drop can be owed on any real port; retry_.dropAgain sets
  // the interval.
  pendingDrops_ = std::make_unique<PendingDrops>(retry_.dropAgain, [this](uint16_t base) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (router_) router_->RetryDrop(base);
  });
  router_->Watch(pendingDrops_.get());
}

void PortLibrary::DropAtLimit(uint16_t base) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const PortConfig::TransmitLimit* limit = nullptr;
  for (const PortConfig::TransmitLimit& candidate : transmitLimits_) {
    // Keeps the last entry for the base when it appears more than once.
    if (candidate.base == base) limit = &candidate;
  }
  if (!router_ || limit == nullptr) return;
  char seconds[16];
  // %g drops trailing zeros: 120000 ms gives "120 s", 2500 ms gives "2.5 s".
  std::snprintf(seconds, sizeof seconds, "%g s", static_cast<double>(limit->time.count()) / 1000);
  // The limit is the limit: no tail after it.
  router_->DropLine(base, std::string("dropped at its transmit limit of ") + seconds);
  diagnostics_.SayAlways(Severity::kWarning,
                         PortLabel(base) + ": the PTT line was keyed for its transmit limit of " +
                             seconds + " (" + configPath_ + " line " + std::to_string(limit->line) +
                             ") and has been dropped");
}
