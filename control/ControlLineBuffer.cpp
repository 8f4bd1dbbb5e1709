#include "control/ControlLineBuffer.h"

void ControlLineBuffer::Append(std::string_view bytes) {
  if (overLong_) return;
  pending_.append(bytes);
}

std::optional<std::string> ControlLineBuffer::NextLine() {
  if (overLong_) return std::nullopt;
  const size_t end = pending_.find('\n');
  if (end == std::string::npos) {
    // Without its LF the line has already kMaxLineBytes: with the LF it would be longer.
    if (pending_.size() >= kMaxLineBytes) overLong_ = true;
    return std::nullopt;
  }
  if (end + 1 > kMaxLineBytes) {
    overLong_ = true;
    return std::nullopt;
  }
  std::string line = pending_.substr(0, end);
  pending_.erase(0, end + 1);
  return line;
}
