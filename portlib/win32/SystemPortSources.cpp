#include <memory>

#include "portlib/PortSource.h"

// User programs on this system cannot reach I/O ports at all: every real port is absent.
std::vector<std::unique_ptr<PortSource>> SystemPortSources() { return {}; }
