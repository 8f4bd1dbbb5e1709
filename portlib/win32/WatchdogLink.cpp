#include "portlib/WatchdogLink.h"

#include <cstdio>

WatchdogLink::~WatchdogLink() { Close(); }

bool WatchdogLink::Start(const std::string&, const std::string&, std::string& why) {
  why = "this build has no watchdog for Windows";
  return false;
}

bool WatchdogLink::Done(std::string& why) { return Tell("done\n", why); }

bool WatchdogLink::Tell(const std::string&, std::string& why) {
  why = "it is not running";
  return false;
}

void WatchdogLink::Close() {}

std::string WatchdogLink::Message(char kind, uint16_t base) {
  char text[16];
  std::snprintf(text, sizeof text, "%c %04X\n", kind, static_cast<unsigned>(base));
  return text;
}
