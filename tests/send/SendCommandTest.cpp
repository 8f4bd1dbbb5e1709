/*
 * Table-driven tests check that SendCommand::Parse turns a command line's arguments into the
 * single request line the keyer takes, or rejects the line with an outcome of Wrong and a
 * non-empty mistake. Each Case pairs arguments with the expected formatted request and the
 * expected escape-stops switch. Parse always gets "/home/op/contest" as the folder that relative
 * file paths are joined to. A separate test checks that "--help" yields the Help outcome rather
 * than a request.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "send/SendCommand.h"

namespace {

struct Case {
  const char* name;
  std::vector<std::string> arguments;
  const char* request;  // the line handed to the keyer; nullptr for a wrong command line
  // Defaults to false, so only the rows that pass "--escape-stops" set it.
  bool escapeStops = false;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SendCommandCases : public ::testing::TestWithParam<Case> {};

TEST_P(SendCommandCases, ReadsTheRequestTheKeyerTakes) {
  const Case& c = GetParam();
  // The second argument is the client's folder: "vk/f1.wav" becomes "/home/op/contest/vk/f1.wav",
  // while "/m/cq 1.wav" is kept as given.
  const SendCommand command = SendCommand::Parse(c.arguments, "/home/op/contest");
  if (c.request == nullptr) {
    EXPECT_EQ(command.outcome, SendCommand::Outcome::Wrong);
    EXPECT_FALSE(command.mistake.empty());
    return;
  }
  // ASSERT stops the test before the request is formatted when the outcome is not Request, and the
  // mistake text is printed to show why.
  ASSERT_EQ(command.outcome, SendCommand::Outcome::Request) << command.mistake;
  EXPECT_EQ(command.request.Format(), c.request);
  EXPECT_EQ(command.escapeStops, c.escapeStops);
}

// The rows show these rules: flags after the verb are matched, so a lone "--escape-stops" after
// play-file is a relative path; --gap and --detach in any order come out as "gap=4.5 detach"; the
// keyer's own words "gap=3" and "json" are refused; a negative gap, slot 8, a missing slot and a
// path with a line break are refused; a flag of another verb is refused.
INSTANTIATE_TEST_SUITE_P(
    Lines, SendCommandCases,
    ::testing::Values(
        Case{"Play", {"play", "3"}, "play 3"},
        Case{"PlayStoppedByEscape", {"play", "--escape-stops", "1"}, "play 1", true},
        Case{"PlayFileAbsolute", {"play-file", "/m/cq 1.wav"}, "play-file /m/cq 1.wav"},
        Case{"PlayFileRelativeToTheClientsFolder",
             {"play-file", "--escape-stops", "vk/f1.wav"},
             "play-file /home/op/contest/vk/f1.wav",
             true},
        Case{"PlayFileKeepsItsBytes",
             {"play-file", "/m/\xc3\xa9t\xc3\xa9 --x.wav"},
             "play-file /m/\xc3\xa9t\xc3\xa9 --x.wav"},
        Case{"PathThatLooksLikeTheFlag",
             {"play-file", "--escape-stops"},
             "play-file /home/op/contest/--escape-stops"},
        Case{"Stop", {"stop"}, "stop"}, Case{"Status", {"status"}, "status"},
        Case{"StatusJson", {"status", "--json"}, "status json"},
        Case{"Repeat", {"repeat", "2"}, "repeat 2"},
        Case{"RepeatWithGapAndDetach",
             {"repeat", "2", "--detach", "--gap", "4.5"},
             "repeat 2 gap=4.5 detach"},
        Case{"Reload", {"reload"}, "reload"}, Case{"Nothing", {}, nullptr},
        Case{"UnknownVerb", {"talmona"}, nullptr}, Case{"SlotOutOfRange", {"play", "8"}, nullptr},
        Case{"SlotMissing", {"play"}, nullptr},
        Case{"PathWithALineBreak", {"play-file", "/m/a\nstop"}, nullptr},
        Case{"PlayFileWithoutPath", {"play-file"}, nullptr},
        Case{"GapWithoutSeconds", {"repeat", "1", "--gap"}, nullptr},
        Case{"GapNotANumber", {"repeat", "1", "--gap", "-3"}, nullptr},
        Case{"TheKeyersOwnWordsAreNotTheCommandLine", {"repeat", "1", "gap=3"}, nullptr},
        Case{"StatusJsonWord", {"status", "json"}, nullptr},
        Case{"FlagOfAnotherCommand", {"stop", "--json"}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Help is its own outcome and no request; the folder "/" plays no part in it.
TEST(SendCommand, HelpIsNoRequest) {
  EXPECT_EQ(SendCommand::Parse({"--help"}, "/").outcome, SendCommand::Outcome::Help);
}

}  // namespace
