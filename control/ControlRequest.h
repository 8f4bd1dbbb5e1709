#pragma once

#include <optional>
#include <string>
#include <string_view>

// One request to the running keyer, as one line of bytes without its LF:
//   play N                          N is 1..7, the message of key FN
//   play-file PATH                  PATH is the rest of the line after one space, byte for byte
//   stop
//   status | status json
//   repeat N [gap=SECONDS] [detach] SECONDS as core/Seconds.h reads them
//   reload
// Words are separated by single spaces; nothing else is taken, so that a request means one
// thing only.
struct ControlRequest {
  enum class Kind { Play, PlayFile, Stop, Status, Repeat, Reload };

  Kind kind = Kind::Status;
  int slot = 0;  // 0..6, for Play and Repeat
  std::string path{};
  bool json = false;
  std::optional<int> gapMilliseconds{};  // Repeat; without it the keyer's own default
  bool detach = false;                   // Repeat: it outlives the connection that asked for it

  // Raises ControlUsageError, whose text is the sentence of the answer.
  static ControlRequest Parse(std::string_view line);
  // The line that Parse reads back as this request, without the LF.
  std::string Format() const;

  // The requests whose answer waits until the line has dropped.
  bool Plays() const {
    return kind == Kind::Play || kind == Kind::PlayFile || kind == Kind::Repeat;
  }

  bool operator==(const ControlRequest&) const = default;
};
