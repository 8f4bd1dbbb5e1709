#include "portlib/RigctldPttLine.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kReportPrefix = "RPRT ";

// Hamlib's error numbers, as its rigctld reports them; the positions are the numbers.
constexpr std::array<const char*, 21> kHamlibErrors = {
    "no error",
    "invalid parameter",
    "invalid configuration",
    "out of memory",
    "function not implemented",
    "the radio did not answer in time",
    "I/O error",
    "internal hamlib error",
    "protocol error",
    "command rejected by the radio",
    "argument truncated",
    "function not available on this radio",
    "VFO not targetable",
    "error on the bus",
    "collision on the bus",
    "invalid argument",
    "invalid VFO",
    "argument out of range",
    "function deprecated",
    "security error",
    "the radio is not powered on",
};

}  // namespace

std::string RigctldPttLine::Way() const { return "rigctld " + Address(); }

std::string RigctldPttLine::Address() const {
  const bool ipv6 = host_.find(':') != std::string::npos;
  return (ipv6 ? "[" + host_ + "]" : host_) + ":" + std::to_string(port_);
}

bool RigctldPttLine::Open(std::string& why) {
  bool keyed = false;
  return AskKeyed(keyed, why);
}

bool RigctldPttLine::Set(bool keyed, std::string& why) {
  wanted_ = keyed;
  lostBecause_.clear();
  return keyed ? Key(why) : Unkey(why);
}

bool RigctldPttLine::Key(std::string& why) {
  if (!mayHoldRadio_) {
    bool keyed = false;
    if (!AskKeyed(keyed, why)) return false;
    if (keyed) {
      why = "the radio is already keyed by another program through rigctld at " + Address() +
            ", whose transmission is left alone";
      lostBecause_ = why;
      return false;
    }
  }
  // From here on the radio may carry this line's keying, even when the answer fails.
  mayHoldRadio_ = true;
  const bool keyed = Acknowledged("T 1\n", why);
  reconnected_ = false;
  return keyed;
}

bool RigctldPttLine::Unkey(std::string& why) {
  if (!mayHoldRadio_) return true;
  if (!Acknowledged("T 0\n", why)) return false;
  mayHoldRadio_ = false;
  return true;
}

PttLine::Reading RigctldPttLine::ReadBack(std::string& why) {
  bool keyed = false;
  if (!AskKeyed(keyed, why)) return Reading::kFailed;
  if (mayHoldRadio_ && keyed) return Reading::kKeyed;
  if (mayHoldRadio_) {
    mayHoldRadio_ = false;
    if (wanted_) {
      lostBecause_ = reconnected_
                         ? "dropped while the connection to rigctld at " + Address() + " was lost"
                         : "dropped by another program through rigctld at " + Address();
    }
  }
  if (keyed) {
    why = "the radio is keyed by another program through rigctld at " + Address();
  } else if (wanted_) {
    why = lostBecause_;
  }
  return Reading::kDown;
}

bool RigctldPttLine::AskKeyed(bool& keyed, std::string& why) {
  std::string answer;
  if (!Command("t\n", answer, why)) return false;
  if (answer == "0" || answer == "1") {
    keyed = answer == "1";
    return true;
  }
  if (answer.rfind(kReportPrefix, 0) == 0) {
    why = "rigctld at " + Address() + " could not say the PTT state: " + Refusal(answer);
  } else {
    why = "rigctld at " + Address() + " answered \"" + answer + "\" when asked for the PTT state";
    Close();
  }
  return false;
}

bool RigctldPttLine::Acknowledged(const std::string& command, std::string& why) {
  std::string answer;
  if (!Command(command, answer, why)) return false;
  if (answer == "RPRT 0") return true;
  if (answer.rfind(kReportPrefix, 0) == 0) {
    why = "rigctld at " + Address() + " refused: " + Refusal(answer);
  } else {
    why = "rigctld at " + Address() + " answered \"" + answer + "\"";
    Close();
  }
  return false;
}

bool RigctldPttLine::Command(const std::string& command, std::string& answer, std::string& why) {
  const auto deadline = std::chrono::steady_clock::now() + kCommandTime;
  // The daemon may have closed the connection: it was restarted since the last message, or it
  // dropped a connection it had just taken, as rigctld now and then does. Fresh connections are
  // tried within the same command time, so that the key-up after such a drop still keys; a
  // daemon that does not answer has used the time up and is not asked again. Sending a command
  // again is safe: "T 1" and "T 0" set a state, they do not toggle it.
  for (int exchange = 1;; ++exchange) {
    if (Exchange(command, answer, deadline, why)) return true;
    if (exchange == kExchanges || std::chrono::steady_clock::now() >= deadline) return false;
  }
}

bool RigctldPttLine::Exchange(const std::string& command, std::string& answer,
                              std::chrono::steady_clock::time_point deadline, std::string& why) {
  std::string failure;
  if (!connection_.IsOpen()) {
    if (!connection_.Connect(host_, port_, deadline, failure)) {
      why = "cannot reach rigctld at " + Address() + " (" + failure + ")";
      return false;
    }
    reconnected_ = true;
  }
  if (connection_.Send(command, deadline, failure) &&
      connection_.ReceiveLine(answer, deadline, failure)) {
    return true;
  }
  std::string shown = command.substr(0, command.size() - 1);
  why = "rigctld at " + Address() + " did not complete \"" + shown + "\" (" + failure +
        "; a command has " + std::to_string(kCommandTime.count()) + " ms)";
  Close();
  return false;
}

std::string RigctldPttLine::Refusal(const std::string& report) {
  return ErrorText(std::abs(std::atoi(report.c_str() + std::strlen(kReportPrefix)))) + " (" +
         report + ")";
}

std::string RigctldPttLine::ErrorText(int code) {
  if (code >= 0 && static_cast<size_t>(code) < kHamlibErrors.size()) return kHamlibErrors[code];
  return "hamlib error " + std::to_string(code);
}
