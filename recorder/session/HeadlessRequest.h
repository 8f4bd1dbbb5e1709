#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A command line the recorder does not take; the text says what is wrong with it.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A take recorded, processed and saved without a window, for scripts and tests:
//   talmona-recorder --slot N --seconds S [--input NAME] [--no-trim] [--no-normalise]
struct HeadlessRequest {
  static constexpr const char* kUsage =
      "usage: talmona-recorder [--slot N --seconds S [--input NAME] [--no-trim] "
      "[--no-normalise]]\n"
      "  without arguments: the recorder's window\n"
      "  --slot N        the message to record, 1 to 7 (F1 to F7)\n"
      "  --seconds S     how long to record, up to 60\n"
      "  --input NAME    the input to record from, by name or description (default: the "
      "system's)\n"
      "  --no-trim       keep the silence at the ends\n"
      "  --no-normalise  keep the level as recorded\n";

  int slot = 0;  // 0 to 6
  double seconds = 0;
  std::string input;
  bool trim = true;
  bool normalise = true;

  // None for no arguments, which opens the window. Raises UsageError.
  static std::optional<HeadlessRequest> Parse(const std::vector<std::string>& arguments);
};
