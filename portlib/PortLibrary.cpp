#include "portlib/PortLibrary.h"

#include <cstdlib>
#include <exception>

#include "portlib/DeviceRoutes.h"
#include "portlib/PortSource.h"
#include "portlib/SimulatedRoutes.h"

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

PortRouter& PortLibrary::Router() {
  if (!router_) {
    const char* tracePath = std::getenv(kTraceVariable);
    std::unique_ptr<RouteMaker> routes;
    if (tracePath != nullptr && *tracePath != '\0') {
      routes = std::make_unique<SimulatedRoutes>(kTraceVariable, tracePath, diagnostics_);
    } else {
      routes = std::make_unique<DeviceRoutes>(SystemPortSources(), diagnostics_, retry_);
    }
    router_ = std::make_unique<PortRouter>(std::move(routes));
  }
  return *router_;
}
