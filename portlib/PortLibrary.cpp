#include "portlib/PortLibrary.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>

#include "core/PortAddress.h"
#include "portlib/ConfiguredRoutes.h"
#include "portlib/DeviceRoutes.h"
#include "portlib/LibraryFolder.h"
#include "portlib/PortConfig.h"
#include "portlib/PortSource.h"
#include "portlib/SimulatedRoutes.h"
#include "portlib/SystemPttLines.h"

namespace {

enum class FileRead { kRead, kMissing, kFailed };

FileRead ReadWholeFile(const std::string& path, std::string& text, std::string& why) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    if (errno == ENOENT) return FileRead::kMissing;
    why = std::strerror(errno);
    return FileRead::kFailed;
  }
  text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  if (file.bad()) {
    why = "read error";
    return FileRead::kFailed;
  }
  return FileRead::kRead;
}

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
    return {false, std::string("the port library failed: ") + error.what()};
  } catch (...) {
    return {false, "the port library failed"};
  }
}

std::vector<uint16_t> PortLibrary::NamedPorts() noexcept {
  try {
    const std::lock_guard<std::mutex> lock(mutex_);
    Router();
    return namedPorts_;
  } catch (...) {
    return {};
  }
}

PortLibrary::~PortLibrary() {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (deathWatch_ && router_) deathWatch_->Unloading(*router_);
  router_.reset();
}

std::string PortLibrary::DefaultConfigPath() { return LibraryFolder() + kConfigFileName; }

PortRouter& PortLibrary::Router() {
  if (!router_) {
    for (const LptPort& port : kLptPorts) namedPorts_.push_back(port.base);
    const char* tracePath = std::getenv(kTraceVariable);
    std::unique_ptr<RouteMaker> routes;
    const bool simulated = tracePath != nullptr && *tracePath != '\0';
    if (simulated) {
      routes = std::make_unique<SimulatedRoutes>(std::string(kTraceVariable) + " is set", tracePath,
                                                 diagnostics_);
    } else {
      routes = ConfiguredOrParallelRoutes();
    }
    router_ = std::make_unique<PortRouter>(std::move(routes));
    if (!watchdogPath_.empty()) {
      deathWatch_ = std::make_unique<DeathWatch>(watchdogPath_, configPath_,
                                                 simulated ? tracePath : "", diagnostics_);
      router_->Watch(deathWatch_.get());
    }
  }
  return *router_;
}

// Every port on the real parallel ports, unless portio.ini routes it elsewhere.
std::unique_ptr<RouteMaker> PortLibrary::ConfiguredOrParallelRoutes() {
  auto parallel = std::make_unique<DeviceRoutes>(SystemPortSources(), diagnostics_, retry_);
  std::string text;
  std::string why;
  switch (ReadWholeFile(configPath_, text, why)) {
    case FileRead::kMissing:
      return parallel;
    case FileRead::kFailed:
      diagnostics_.SayAlways(Severity::kError, configPath_ + " cannot be read (" + why +
                                                   "); every port is taken as a parallel port");
      return parallel;
    case FileRead::kRead:
      break;
  }
  PortConfig config = PortConfig::Parse(text);
  for (const PortConfig::Problem& problem : config.problems) {
    diagnostics_.SayAlways(
        Severity::kError,
        configPath_ + " line " + std::to_string(problem.line) + ": " + problem.reason + "; " +
            (problem.base ? PortLabel(*problem.base) + " is left absent" : "the line is ignored"));
  }
  std::vector<uint16_t> routed;
  for (const RouteSpec& route : config.routes) routed.push_back(route.base);
  if (!routed.empty()) {
    diagnostics_.SayAlways(Severity::kNotice,
                           "routes of " + PortList(routed) + " read from " + configPath_);
  }
  for (const uint16_t base : config.NamedBases()) {
    if (std::find(namedPorts_.begin(), namedPorts_.end(), base) == namedPorts_.end()) {
      namedPorts_.push_back(base);
    }
  }
  return std::make_unique<ConfiguredRoutes>(std::move(config), configPath_, std::move(parallel),
                                            makeLine_ ? makeLine_ : SystemPttLine, diagnostics_,
                                            retry_);
}
