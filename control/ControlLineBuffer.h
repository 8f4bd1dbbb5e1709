#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Cuts the bytes of a connection into lines: LF-terminated, at most kMaxLineBytes with the LF.
// A longer line can never become a request: once one has begun the buffer is over-long for
// good, and the connection is to be answered and closed.
class ControlLineBuffer {
 public:
  static constexpr size_t kMaxLineBytes = 4096;

  void Append(std::string_view bytes);
  // The next whole line, without its LF; none while the line has not ended yet.
  std::optional<std::string> NextLine();
  bool OverLong() const { return overLong_; }
  // Bytes of a line begun and not ended, such as those before a half-close.
  bool HoldsPartOfALine() const { return !pending_.empty(); }

 private:
  std::string pending_;
  bool overLong_ = false;
};
