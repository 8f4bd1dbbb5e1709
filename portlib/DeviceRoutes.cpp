/*
 * Builds one device route per base over a single list of port sources: this object owns the
 * sources, and each route only borrows them in the same best-first order, so they must outlive
 * every route made here.
 */
#include "portlib/DeviceRoutes.h"

#include "portlib/DeviceRoute.h"
#include "portlib/ParallelRegisters.h"

DeviceRoutes::DeviceRoutes(std::vector<std::unique_ptr<PortSource>> sources,
                           Diagnostics& diagnostics, RetryPolicy retry)
    : sources_(std::move(sources)), diagnostics_(diagnostics), retry_(std::move(retry)) {}

std::vector<uint16_t> DeviceRoutes::ParallelBases() {
  std::vector<uint16_t> bases;
  for (const auto& source : sources_) {
    for (const uint16_t base : source->PublishedBases()) bases.push_back(base);
  }
  // Classic bases follow the published ones with no duplicates removed, so one base may appear
  // twice.
  for (const uint16_t base : ParallelRegisters::kClassicBases) bases.push_back(base);
  return bases;
}

std::unique_ptr<PortRoute> DeviceRoutes::MakeRoute(uint16_t base, uint16_t span) {
  std::vector<PortSource*> sources;
  for (const auto& source : sources_) sources.push_back(source.get());
  return std::make_unique<DeviceRoute>(base, span, std::move(sources), diagnostics_, retry_);
}
