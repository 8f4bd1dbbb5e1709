#pragma once

#include <chrono>
#include <cstdint>
#include <set>

#include "portlib/Diagnostics.h"
#include "portlib/PortLibrary.h"

// What the watchdog does once the program has died with lines keyed: each port's line
// dropped through a library of its own, over the same portio.ini, by writing the port's
// control register with the PTT bit clear; tried again while a route cannot be reached (a
// daemon restarting, a port still held by the dying process) for kTime at most.
class DeadProgramLines {
 public:
  static constexpr std::chrono::milliseconds kTime{10000};
  static constexpr std::chrono::milliseconds kPause{200};

  DeadProgramLines(PortLibrary& library, DiagnosticSink report)
      : library_(library), report_(std::move(report)) {}

  // True when every line was dropped.
  bool Drop(const std::set<uint16_t>& bases);

 private:
  bool DropOne(uint16_t base, std::string& way);

  PortLibrary& library_;
  DiagnosticSink report_;
};
