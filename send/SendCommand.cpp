/*
 * Turns talmona-send's arguments into one request line, then checks that line with the keyer's own
 * request parser. RequestLine rewrites the client-side flags into the keyer's words, --json to
 * json, --gap S to gap=S and --detach to detach, and it makes a play-file path absolute. Parse
 * wraps it and turns each usage error into a Wrong outcome that carries the sentence instead of
 * throwing.
 */
#include "send/SendCommand.h"

#include "control/ControlUsageError.h"

const char* const kSendUsage =
    "usage: talmona-send play N [--escape-stops]        play message N (1 to 7), as its F-key\n"
    "       talmona-send play-file [--escape-stops] PATH play a WAV file, keyed as the window\n"
    "       talmona-send stop                            stop the message, as Escape does\n"
    "       talmona-send status [--json]                 what the keyer is doing\n"
    "       talmona-send repeat N [--gap SECONDS] [--detach]\n"
    "                                                    play N again and again, SECONDS apart\n"
    "       talmona-send reload                          read settings.ini again\n";

namespace {

SendCommand Wrong(std::string mistake) {
  return {.outcome = SendCommand::Outcome::Wrong, .mistake = std::move(mistake)};
}

std::string Absolute(const std::string& path, std::string_view workingFolder) {
  // An empty path, one already beginning with a slash, or an empty working folder is passed on
  // unchanged.
  if (path.empty() || path.front() == '/' || workingFolder.empty()) return path;
  // A Windows path with a drive or a leading backslash is whole already.
  if (path.front() == '\\' || (path.size() > 1 && path[1] == ':')) return path;
  std::string absolute(workingFolder);
  // For example, folder /home/op and path takes/cq.wav give /home/op/takes/cq.wav; a trailing
  // separator is not doubled.
  if (absolute.back() != '/' && absolute.back() != '\\') absolute += '/';
  return absolute + path;
}

// The request's own line, from the words of the command line; the keyer's parser checks it, so
// that the client takes exactly what the keyer would.
std::string RequestLine(const std::vector<std::string>& arguments, bool& escapeStops,
                        std::string_view workingFolder) {
  const std::string& verb = arguments.front();
  std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
  const auto takeFlag = [&rest](std::string_view flag) {
    for (auto word = rest.begin(); word != rest.end(); ++word) {
      if (*word == flag) {
        rest.erase(word);
        return true;
      }
    }
    return false;
  };
  if (verb == "play-file") {
    // --escape-stops counts only before a path, so a file named --escape-stops given alone is
    // still taken as the path.
    if (rest.size() == 2 && rest.front() == "--escape-stops") {
      escapeStops = true;
      rest.erase(rest.begin());
    }
    if (rest.size() != 1) throw ControlUsageError("play-file takes the path of one WAV file");
    if (rest.front().find('\n') != std::string::npos) {
      throw ControlUsageError("a path with a line break cannot be handed to the keyer");
    }
    // Returning here skips the final check for words beginning with --, so such a path is allowed.
    return "play-file " + Absolute(rest.front(), workingFolder);
  }
  if (verb == "play") escapeStops = takeFlag("--escape-stops");
  if (verb == "status" && takeFlag("--json")) rest.insert(rest.begin(), "json");
  if (verb == "repeat") {
    for (const std::string& word : rest) {
      // The keyer's own spellings are refused so that each option reaches it in one way only, from
      // its flag.
      if (word == "detach" || word.starts_with("gap=")) {
        throw ControlUsageError(
            "repeat takes a message, then --gap SECONDS and --detach if wanted");
      }
    }
    const bool detach = takeFlag("--detach");
    for (auto word = rest.begin(); word != rest.end(); ++word) {
      if (*word == "--gap") {
        // Only the first --gap merges with the word after it: repeat 3 --gap 10 --detach becomes
        // repeat 3 gap=10 detach.
        if (word + 1 == rest.end()) throw ControlUsageError("--gap takes a number of seconds");
        *word = "gap=" + *(word + 1);
        rest.erase(word + 1);
        break;
      }
    }
    if (detach) rest.push_back("detach");
  }
  std::string line = verb;
  for (const std::string& word : rest) {
    // Any flag left over, such as a second --gap or --json after play, is refused here, naming the
    // verb.
    if (word.starts_with("--")) throw ControlUsageError(verb + " takes no " + word);
    line += " " + word;
  }
  return line;
}

}  // namespace

SendCommand SendCommand::Parse(const std::vector<std::string>& arguments,
                               std::string_view workingFolder) {
  if (arguments.empty()) return Wrong("say what the keyer is to do");
  if (arguments.front() == "--help" || arguments.front() == "-h") {
    return {.outcome = Outcome::Help};
  }
  // A bare json would pass as the rewritten --json does, so it is refused before any rewriting.
  if (arguments.front() == "status" && arguments.size() > 1 && arguments[1] == "json") {
    return Wrong("status takes nothing more, or --json");
  }
  try {
    bool escapeStops = false;
    const std::string line = RequestLine(arguments, escapeStops, workingFolder);
    return {.outcome = Outcome::Request,
            .request = ControlRequest::Parse(line),
            .escapeStops = escapeStops};
  } catch (const ControlUsageError& error) {
    return Wrong(error.what());
  }
}
