/*
 * Reads and writes request lines. Parse first rejects any NUL, then takes play-file from the raw
 * line and splits every other line into words at single spaces. The first word picks the kind, and
 * each kind's argument count and values are checked, with every refusal raised as a
 * ControlUsageError carrying the answer's sentence. Format writes the line that Parse reads back,
 * turning gaps back into seconds.
 */
#include "control/ControlRequest.h"

#include <vector>

#include "control/ControlUsageError.h"
#include "core/Seconds.h"

namespace {

// Splits at each single space and keeps empty words. "play  1" therefore gives "play", "" and "1",
// three words, and is refused. An empty line gives one empty word, so words.front() always exists.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t start = 0;
  for (;;) {
    const size_t space = line.find(' ', start);
    words.push_back(line.substr(start, space == std::string_view::npos ? space : space - start));
    if (space == std::string_view::npos) return words;
    start = space + 1;
  }
}

int ParseSlot(std::string_view word) {
  // Exactly one character '1' to '7' is accepted, mapping to slots 0 to 6. "07" and "8" are
  // refused.
  if (word.size() != 1 || word[0] < '1' || word[0] > '7') {
    throw ControlUsageError("the message is a number from 1 to 7");
  }
  return word[0] - '1';
}

int ParseGap(std::string_view text) {
  const std::optional<int> gap = SecondsToMilliseconds(text);
  if (!gap) throw ControlUsageError("the gap is a number of seconds, at most 3600");
  return *gap;
}

void ExpectWords(const std::vector<std::string_view>& words, size_t count, const char* sentence) {
  if (words.size() != count) throw ControlUsageError(sentence);
}

// After the message, gap= and detach may each appear at most once, in either order. "repeat 2
// detach gap=1.5" gives slot 1, 1500 ms and detach.
ControlRequest ParseRepeat(const std::vector<std::string_view>& words) {
  if (words.size() < 2 || words.size() > 4) {
    throw ControlUsageError("repeat takes a message, then gap=SECONDS and detach if wanted");
  }
  ControlRequest request{.kind = ControlRequest::Kind::Repeat, .slot = ParseSlot(words[1])};
  for (size_t i = 2; i < words.size(); ++i) {
    const std::string_view word = words[i];
    // An engaged optional, even one holding 0 ms, refuses a second gap=.
    if (word.starts_with("gap=") && !request.gapMilliseconds) {
      request.gapMilliseconds = ParseGap(word.substr(4));
    } else if (word == "detach" && !request.detach) {
      request.detach = true;
    } else {
      throw ControlUsageError("repeat takes a message, then gap=SECONDS and detach if wanted");
    }
  }
  return request;
}

}  // namespace

ControlRequest ControlRequest::Parse(std::string_view line) {
  if (line.find('\0') != std::string_view::npos) {
    throw ControlUsageError("a request holds no NUL byte");
  }
  constexpr std::string_view kPlayFile = "play-file ";
  // Handled before the split so that spaces in the path survive: "play-file a b.wav" gives the
  // path "a b.wav".
  if (line.starts_with(kPlayFile)) {
    const std::string_view path = line.substr(kPlayFile.size());
    if (path.empty()) throw ControlUsageError("play-file takes the path of a WAV file");
    return {.kind = Kind::PlayFile, .path = std::string(path)};
  }
  const std::vector<std::string_view> words = Words(line);
  const std::string_view verb = words.front();
  if (verb == "play") {
    ExpectWords(words, 2, "play takes one message, a number from 1 to 7");
    return {.kind = Kind::Play, .slot = ParseSlot(words[1])};
  }
  // "play-file" with nothing after it, without the trailing space, gets the same sentence as an
  // empty path.
  if (verb == "play-file") throw ControlUsageError("play-file takes the path of a WAV file");
  if (verb == "stop") {
    ExpectWords(words, 1, "stop takes nothing more");
    return {.kind = Kind::Stop};
  }
  if (verb == "status") {
    if (words.size() == 2 && words[1] == "json") return {.kind = Kind::Status, .json = true};
    ExpectWords(words, 1, "status takes nothing more, or json");
    return {.kind = Kind::Status};
  }
  if (verb == "repeat") return ParseRepeat(words);
  if (verb == "reload") {
    ExpectWords(words, 1, "reload takes nothing more");
    return {.kind = Kind::Reload};
  }
  throw ControlUsageError(
      "the requests are play N, play-file PATH, stop, status, repeat N and reload");
}

std::string ControlRequest::Format() const {
  // Computed for every kind but used only by Play and Repeat.
  const std::string message = std::to_string(slot + 1);
  switch (kind) {
    case Kind::Play:
      return "play " + message;
    case Kind::PlayFile:
      return "play-file " + path;
    case Kind::Stop:
      return "stop";
    case Kind::Status:
      return json ? "status json" : "status";
    case Kind::Repeat: {
      std::string line = "repeat " + message;
      // The gap is written back in seconds, so 1500 ms becomes "gap=1.5", which Parse reads as the
      // same 1500.
      if (gapMilliseconds) line += " gap=" + MillisecondsToSeconds(*gapMilliseconds);
      if (detach) line += " detach";
      return line;
    }
    case Kind::Reload:
      return "reload";
  }
  return {};
}
