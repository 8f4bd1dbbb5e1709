#pragma once

// How much a diagnostic line matters to the operator; the system log files it under the
// matching priority.
enum class Severity {
  kNotice,   // how a port is reached, a line put right
  kWarning,  // a port that cannot key: absent, busy, simulated
  kError,    // something the operator asked for failed
};
