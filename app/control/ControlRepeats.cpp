/*
 * Keeps a mutex-guarded map from ids to running repeats. EndAll swaps the whole map out under the
 * lock and then calls each end handler outside it, so no handler runs while the mutex is held.
 */
#include "app/control/ControlRepeats.h"

#include <vector>

ControlRepeats::Id ControlRepeats::Add(int slot, End end) {
  std::lock_guard lock(mutex_);
  const Id id = next_++;
  repeats_.emplace(id, Repeat{slot, std::move(end)});
  return id;
}

void ControlRepeats::Remove(Id id) {
  std::lock_guard lock(mutex_);
  repeats_.erase(id);
}

bool ControlRepeats::EndAll(const std::string& why) {
  std::map<Id, Repeat> ending;
  {
    std::lock_guard lock(mutex_);
    ending.swap(repeats_);
  }
  for (auto& [id, repeat] : ending) repeat.end(why);
  return !ending.empty();
}

std::optional<int> ControlRepeats::RunningSlot() const {
  std::lock_guard lock(mutex_);
  if (repeats_.empty()) return std::nullopt;
  return repeats_.begin()->second.slot;
}
