/*
 * Drops the PTT line of each given port base after the program died. Drop sweeps the ports still
 * left, retrying every kPause those DropOne could not reach, until kTime runs out. It warns for
 * each line dropped and reports an error for each left.
 */
#include "portlib/watchdog/DeadProgramLines.h"

#include <thread>

#include "portlib/ParallelRegisters.h"

bool DeadProgramLines::Drop(const std::set<uint16_t>& bases) {
  const auto deadline = std::chrono::steady_clock::now() + kTime;
  std::set<uint16_t> left = bases;
  for (;;) {
    // erase returns the next element, so base is advanced by hand only on failure.
    for (auto base = left.begin(); base != left.end();) {
      std::string way;
      if (!DropOne(*base, way)) {
        ++base;
        continue;
      }
      report_(Severity::kWarning, "the program that keyed " + PortLabel(*base) +
                                      " ended without dropping its PTT line; the watchdog "
                                      "dropped it through " +
                                      way);
      base = left.erase(base);
    }
    if (left.empty()) return true;
    // Stops before a pause would overrun the deadline, so every attempt falls within kTime.
    if (std::chrono::steady_clock::now() + kPause > deadline) break;
    std::this_thread::sleep_for(kPause);
  }
  for (const uint16_t base : left) {
    report_(Severity::kError,
            "the program that keyed " + PortLabel(base) +
                " ended without dropping its PTT line, and the watchdog could not reach it in " +
                std::to_string(kTime.count() / 1000) + " s (" + library_.Describe(base).text +
                "): the transmitter may be left keyed");
  }
  return false;
}

bool DeadProgramLines::DropOne(uint16_t base, std::string& way) {
  const RouteDescription route = library_.Describe(base);
  // A route that does not answer leaves the port for the next sweep.
  if (!route.answers) return false;
  way = route.text;
  const auto control = static_cast<uint16_t>(base + ParallelRegisters::kControlOffset);
  // The PTT bit is cleared and the register read back in one With call; the line counts as dropped
  // only when the read-back shows the bit clear.
  const uint8_t now = library_.With([control](PortBank& bank) {
    bank.WriteByte(control,
                   static_cast<uint8_t>(bank.ReadByte(control) & ~ParallelRegisters::kPttLine));
    return bank.ReadByte(control);
  });
  return (now & ParallelRegisters::kPttLine) == 0;
}
