#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "portlib/Diagnostics.h"
#include "portlib/PortRouter.h"
#include "portlib/PttWatch.h"
#include "portlib/WatchdogLink.h"

// Keeps the library's keyed lines from outliving the process: at the first keying it starts
// the watchdog and installs the fatal-signal handler, then tells both which port's line may
// be keyed (from the moment a keying is sent) and which is down again (when a drop went
// through). At unloading it drops what is still keyed and tells the watchdog it is done.
class DeathWatch : public PttWatch {
 public:
  // watchdog: its executable, none when empty; configPath and tracePath: how the library reaches
  // its ports, for the watchdog to reach them the same way.
  DeathWatch(std::string watchdog, std::string configPath, std::string tracePath,
             Diagnostics& diagnostics);
  ~DeathWatch() override;
  DeathWatch(const DeathWatch&) = delete;
  DeathWatch& operator=(const DeathWatch&) = delete;

  void Keying(uint16_t base, const PortRoute& route) override;
  void Written(uint16_t base, const PortRoute& route) override;

  // Drops every line still keyed through router, before it goes, and lets the watchdog go
  // when all are down.
  void Unloading(PortBank& router);

 private:
  void StartWatching();
  void TellDown(uint16_t base);
  void Tell(bool told, const std::string& why);

  bool watchdog_;
  WatchdogLink link_;
  std::string configPath_;
  std::string tracePath_;
  Diagnostics& diagnostics_;
  bool started_ = false;
  // The ports whose line may be keyed, and those of them the watchdog is to drop.
  std::set<uint16_t> keyed_;
  std::set<uint16_t> watched_;
};
