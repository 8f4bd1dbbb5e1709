#pragma once

#include <map>
#include <string>

#include "platform/diagnostics/OperatorLog.h"

// A failure that repeats with every key press (a port driver that never came up, a sound file
// that is missing) is said once, not once per press: a line reaches the log only when its
// topic's cause changes. Once the cause is gone (the next attempt worked), its return is said
// again.
class OncePerCause {
 public:
  explicit OncePerCause(OperatorLog& log) : log_(log) {}

  // Reports line unless it is already the topic's cause.
  void Report(const std::string& topic, const std::string& line);
  // The topic's attempt worked: its cause is forgotten.
  void Clear(const std::string& topic) { causes_.erase(topic); }

 private:
  OperatorLog& log_;
  std::map<std::string, std::string> causes_;
};
