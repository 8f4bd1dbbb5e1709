/*
 * On this system the only port source is a RawPortSource built with no arguments.
 */
#include <memory>

#include "portlib/PortSource.h"
#include "portlib/RawPortSource.h"

std::vector<std::unique_ptr<PortSource>> SystemPortSources() {
  std::vector<std::unique_ptr<PortSource>> sources;
  sources.push_back(std::make_unique<RawPortSource>());
  return sources;
}
