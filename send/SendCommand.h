#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "control/ControlRequest.h"

// talmona-send's command line, read into the one request it hands to the running keyer:
//   play N [--escape-stops] | play-file [--escape-stops] PATH | stop | status [--json]
//   repeat N [--gap SECONDS] [--detach] | reload
// A relative PATH is taken from the client's working folder, which the keyer does not share.
struct SendCommand {
  enum class Outcome { Request, Help, Wrong };

  Outcome outcome = Outcome::Wrong;
  ControlRequest request{};
  // An Escape typed on the client's terminal stops the message, as in the keyer's window: for a
  // logger that waits for the command with its terminal in raw mode and cannot stop it itself.
  bool escapeStops = false;
  std::string mistake{};  // when Wrong: the sentence that says what is wrong

  static SendCommand Parse(const std::vector<std::string>& arguments,
                           std::string_view workingFolder);
};

// The lines of the command's usage, for --help and after a wrong command line.
extern const char* const kSendUsage;
