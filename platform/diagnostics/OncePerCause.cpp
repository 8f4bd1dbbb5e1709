/*
 * Passes a line to the log only when its topic's cause changes.
 */
#include "platform/diagnostics/OncePerCause.h"

void OncePerCause::Report(const std::string& topic, const std::string& line) {
  std::string& cause = causes_[topic];
  if (cause == line) return;
  cause = line;
  log_.Report(line);
}
