#include "portlib/DeathWatch.h"

#include "portlib/FatalSignalHandler.h"
#include "portlib/ParallelRegisters.h"

DeathWatch::DeathWatch(std::string watchdog, std::string configPath, std::string tracePath,
                       Diagnostics& diagnostics)
    : watchdog_(!watchdog.empty()),
      link_(std::move(watchdog)),
      configPath_(std::move(configPath)),
      tracePath_(std::move(tracePath)),
      diagnostics_(diagnostics) {}

DeathWatch::~DeathWatch() {
  FatalSignalHandler::TellWatchdogOn(-1);
  FatalSignalHandler::DisarmAll();
  if (started_) FatalSignalHandler::Uninstall();
}

void DeathWatch::Keying(uint16_t base, const PortRoute& route) {
  if (!started_) StartWatching();
  FatalSignalHandler::PrepareThisThread();
  keyed_.insert(base);
  // Armed before the command is sent, which may take a second on a network route: a fault
  // meanwhile drops what may already have keyed. Taken again once the write has returned.
  if (const FatalDrop drop = route.DropOnDeath(); drop.Exists())
    FatalSignalHandler::Arm(base, drop);
  // A route not yet open is told to the watchdog until it says it needs none.
  if (route.DropOnDeath().systemDropsAtExit || !watched_.insert(base).second) return;
  if (link_.Running()) {
    std::string why;
    Tell(link_.Keyed(base, why), why);
  }
}

void DeathWatch::Written(uint16_t base, const PortRoute& route) {
  if (keyed_.count(base) == 0) return;
  if (!route.PttKnownDown()) {
    // Taken again after every write: a route may have opened its device afresh.
    const FatalDrop drop = route.DropOnDeath();
    FatalSignalHandler::Arm(base, drop);
    if (drop.systemDropsAtExit) TellDown(base);
    return;
  }
  FatalSignalHandler::Disarm(base);
  keyed_.erase(base);
  TellDown(base);
}

void DeathWatch::TellDown(uint16_t base) {
  if (watched_.erase(base) == 0 || !link_.Running()) return;
  std::string why;
  Tell(link_.Down(base, why), why);
}

void DeathWatch::Unloading(PortBank& router) {
  const std::set<uint16_t> keyed = keyed_;
  for (const uint16_t base : keyed) {
    const auto control = static_cast<uint16_t>(base + ParallelRegisters::kControlOffset);
    router.WriteByte(control,
                     static_cast<uint8_t>(router.ReadByte(control) & ~ParallelRegisters::kPttLine));
  }
  FatalSignalHandler::TellWatchdogOn(-1);
  FatalSignalHandler::DisarmAll();
  // A line that would not drop is the watchdog's to try again once the process has gone.
  if (keyed_.empty() && link_.Running()) {
    std::string why;
    Tell(link_.Done(why), why);
  }
}

void DeathWatch::StartWatching() {
  started_ = true;
  FatalSignalHandler::Install();
  std::string why;
  if (!watchdog_) return;
  if (!link_.Start(configPath_, tracePath_, why)) {
    diagnostics_.SayAlways(Severity::kError,
                           "no watchdog drops the PTT line should this program die while "
                           "keyed: " +
                               why);
    return;
  }
  FatalSignalHandler::TellWatchdogOn(link_.Channel());
}

void DeathWatch::Tell(bool told, const std::string& why) {
  if (told) return;
  diagnostics_.Say(0, Diagnostics::Topic::kAccess, "watchdog: " + why, Severity::kError,
                   "the watchdog cannot be told which PTT lines are keyed (" + why +
                       "); should this program die, it may leave one keyed");
}
