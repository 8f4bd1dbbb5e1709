#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/diagnostics/Severity.h"

// Where the library's one-line diagnostics go: one call per line, without the line end.
using DiagnosticSink = std::function<void(Severity severity, const std::string& line)>;

// The operator's two places: stderr, for a program started from a terminal, and the system's
// log, where the messages of a program started from a desktop launcher end up.
void ReportToOperator(Severity severity, const std::string& line);

// What the library says about its ports: one line per event, and a cause that persists (a port
// that stays absent, a device that keeps failing) said once, until it changes. Each port has
// one cause per topic at a time.
class Diagnostics {
 public:
  enum class Topic {
    kRoute,   // how the port is reached, or why it is not
    kAccess,  // reads and writes of a port that was reached
  };

  explicit Diagnostics(DiagnosticSink sink) : sink_(std::move(sink)) {}

  // Says the line unless the port's cause on the topic is already this one.
  void Say(uint16_t base, Topic topic, const std::string& cause, Severity severity,
           const std::string& line);
  // Says the line even when the cause is the one already said, and keeps it as the cause: for
  // events that must never pass unnoticed, such as a line that may be left keyed.
  void Insist(uint16_t base, Topic topic, const std::string& cause, Severity severity,
              const std::string& line);
  // Forgets the port's cause on the topic; true when it had one.
  bool Forget(uint16_t base, Topic topic);
  // Says a line that belongs to no cause: a one-off event.
  void SayAlways(Severity severity, const std::string& line) { sink_(severity, line); }

 private:
  DiagnosticSink sink_;
  std::map<std::pair<uint16_t, Topic>, std::string> causes_;
};

// "0x037A": how addresses appear in every message and trace line.
std::string HexAddress(unsigned address);

// "LPT1 (0x0378)" for the three classic bases, "0xD010" for any other: how messages name a port.
std::string PortLabel(uint16_t base);
