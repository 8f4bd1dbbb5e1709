#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// What the operator asked talmona-ptt for on its command line.
struct ToolCommand {
  enum class Kind {
    kList,     // no arguments: every parallel port, its route and pin 16
    kKey,      // key PORT [SECONDS]
    kHelp,     // --help, -h
    kInvalid,  // error says what is wrong
  };

  static constexpr std::chrono::milliseconds kDefaultKeying{3000};
  // A transmitter keyed longer than this by a typo would be a fault on the air of its own.
  static constexpr std::chrono::milliseconds kLongestKeying{600'000};

  Kind kind = Kind::kList;
  std::string portName;  // "LPT1", or the base as given: "0x378"
  uint16_t base = 0;
  std::chrono::milliseconds keying = kDefaultKeying;
  std::string error;

  // The arguments after the program's name.
  static ToolCommand Parse(const std::vector<std::string>& arguments);
};
