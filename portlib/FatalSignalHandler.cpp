/*
 * Keeps a fixed table of lines that may be keyed, filled by Arm and emptied by Disarm or DisarmAll
 * on the library's thread, and walked by DropArmedLines from the handler that HookFaults puts in
 * place. Each entry's atomic state guards its other fields, so the handler reads base and drop
 * only from an entry marked kArmed. Install and Uninstall reach the system only when gInstalled
 * actually changes, so repeated calls do nothing. A drop that was made and is certain is reported
 * on the channel set by TellWatchdogOn.
 */
#include "portlib/FatalSignalHandler.h"

#include <atomic>

#include "portlib/FatalDropCalls.h"

namespace {

// kFree: unused; kChanging: being written, skipped by the handler; kArmed: to be dropped.
enum State : int { kFree, kChanging, kArmed };

// Only state is atomic; base and drop are read by the handler only while state is kArmed.
struct Line {
  std::atomic<int> state{kFree};
  uint16_t base = 0;
  FatalDrop drop;
};

Line gLines[FatalSignalHandler::kLines];
// Below zero means no channel, and TellDropped then sends nothing.
std::atomic<intptr_t> gWatchdog{-1};
std::atomic<bool> gInstalled{false};

// "D 0378\n" to the watchdog: the port's line is down.
void TellDropped(uint16_t base) {
  const intptr_t channel = gWatchdog.load();
  if (channel < 0) return;
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Built on the stack from a fixed digit table, highest nibble first, so the handler needs no
  // formatting call; base 0x3BC gives the digits 0, 3, B, C.
  const char message[] = {'D',
                          ' ',
                          kHex[(base >> 12) & 15],
                          kHex[(base >> 8) & 15],
                          kHex[(base >> 4) & 15],
                          kHex[base & 15],
                          '\n'};
  FatalDropCalls::SendToWatchdog(channel, message, sizeof message);
}

// Any entry that is not free matches, including one being changed, so Arm reuses a port's own
// entry instead of taking a second.
Line* Find(uint16_t base) {
  for (Line& line : gLines) {
    if (line.state.load() != kFree && line.base == base) return &line;
  }
  return nullptr;
}

}  // namespace

void FatalSignalHandler::Install() {
  if (!gInstalled.exchange(true)) FatalDropCalls::HookFaults();
}

void FatalSignalHandler::Uninstall() {
  if (gInstalled.exchange(false)) FatalDropCalls::UnhookFaults();
}

void FatalSignalHandler::PrepareThisThread() { FatalDropCalls::PrepareThisThread(); }

void FatalSignalHandler::Arm(uint16_t base, const FatalDrop& drop) {
  Line* line = Find(base);
  if (line == nullptr) {
    for (Line& candidate : gLines) {
      if (candidate.state.load() == kFree) {
        line = &candidate;
        break;
      }
    }
  }
  // More keyed lines than the table holds: the watchdog drops the rest.
  if (line == nullptr) return;
  // Marked kChanging before base and drop are written, so a fault in the middle never drops with a
  // half-written drop or under the wrong base.
  line->state.store(kChanging);
  line->base = base;
  line->drop = drop;
  line->state.store(kArmed);
}

void FatalSignalHandler::Disarm(uint16_t base) {
  if (Line* line = Find(base)) line->state.store(kFree);
}

void FatalSignalHandler::DisarmAll() {
  for (Line& line : gLines) line.state.store(kFree);
}

void FatalSignalHandler::TellWatchdogOn(intptr_t channel) { gWatchdog.store(channel); }

int FatalSignalHandler::DropArmedLines() {
  int dropped = 0;
  for (Line& line : gLines) {
    // A drop that failed is neither counted nor reported, which leaves that line to the watchdog.
    if (line.state.load() != kArmed || !FatalDropCalls::Perform(line.drop)) continue;
    ++dropped;
    // Only a certain drop is reported, since the watchdog then leaves the line alone.
    if (line.drop.certain) TellDropped(line.base);
  }
  return dropped;
}
