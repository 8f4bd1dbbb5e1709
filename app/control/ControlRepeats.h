#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

// The repeats that run, over every connection: a stop from any client, Escape and the
// operator's own keys and clicks end them all. Safe on any thread.
class ControlRepeats {
 public:
  using Id = uint64_t;
  // Told why the repeat ends; it must not call back into here.
  using End = std::function<void(const std::string& why)>;

  Id Add(int slot, End end);
  void Remove(Id id);
  // Ends every repeat; false when none ran.
  bool EndAll(const std::string& why);
  // The slot of a repeat that runs, if any.
  std::optional<int> RunningSlot() const;

 private:
  struct Repeat {
    int slot;
    End end;
  };
  mutable std::mutex mutex_;
  std::map<Id, Repeat> repeats_;
  Id next_ = 1;
};
