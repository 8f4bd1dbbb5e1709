/*
 * Builds the watchdog's one-line messages; done_ records whether "done" was sent.
 */
#include "portlib/WatchdogLink.h"

#include <cstdio>

WatchdogLink::~WatchdogLink() { Close(); }

bool WatchdogLink::Done(std::string& why) {
  done_ = Tell("done\n", why);
  return done_;
}

std::string WatchdogLink::Message(char kind, uint16_t base) {
  char text[16];
  // Base 0x378 with 'K' gives "K 0378\n".
  std::snprintf(text, sizeof text, "%c %04X\n", kind, static_cast<unsigned>(base));
  return text;
}
