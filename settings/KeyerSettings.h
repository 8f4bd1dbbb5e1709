#pragma once

#include <optional>
#include <string>

// What keyer.ini holds beside settings.ini, whose sixteen lines cannot hold more. An empty
// name means none is named.
struct KeyerSettings {
  static constexpr int kDefaultRepeatGapMilliseconds = 3000;

  // RepeatGap: seconds between the repeats of a message, from the end of one to the start of
  // the next.
  std::optional<int> repeatGapMilliseconds{};
  // Output: the sound server's sink that feeds the radio.
  std::string output{};
  // Input and Monitor: the message recorder's source to record from and sink to listen on.
  std::string input{};
  std::string monitor{};

  int RepeatGapMilliseconds() const {
    return repeatGapMilliseconds.value_or(kDefaultRepeatGapMilliseconds);
  }
  bool operator==(const KeyerSettings&) const = default;
};
