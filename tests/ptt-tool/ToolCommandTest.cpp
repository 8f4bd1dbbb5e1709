/*
 * Table-driven tests of ToolCommand::Parse over the operator's command-line words. Each case
 * checks the parsed kind. A key command also has its port name, base address and keying time
 * checked, and an invalid one a fragment of its error. A second test checks that the help text has
 * a line for every route kind in RouteKinds().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "portlib/RouteKinds.h"
#include "ptt-tool/PttTool.h"
#include "ptt-tool/ToolCommand.h"

namespace {

using Kind = ToolCommand::Kind;

struct CommandCase {
  const char* name;
  std::vector<std::string> arguments;
  Kind kind;
  const char* port;  // the port's name, or what the error says
  // Expected base address, checked only for kKey cases.
  uint16_t base;
  // Expected keying length in milliseconds, compared to keying.count(): "3" seconds gives 3000 and
  // "1.25" gives 1250.
  long long milliseconds;
};

// Lets gtest name a failing case by its name field instead of printing its bytes.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class ToolCommandParse : public ::testing::TestWithParam<CommandCase> {};

TEST_P(ToolCommandParse, ReadsTheOperatorsWords) {
  const CommandCase& c = GetParam();
  const ToolCommand command = ToolCommand::Parse(c.arguments);
  // ASSERT ends the case on a wrong kind, so the field checks below never read a command of
  // another kind; the parser's error is shown to explain it.
  ASSERT_EQ(command.kind, c.kind) << command.error;
  if (c.kind == Kind::kInvalid) {
    // For invalid cases the port field holds an error fragment, matched as a substring so the full
    // message may carry more words.
    EXPECT_NE(command.error.find(c.port), std::string::npos) << command.error;
  } else if (c.kind == Kind::kKey) {
    EXPECT_EQ(command.portName, c.port);
    EXPECT_EQ(command.base, c.base);
    EXPECT_EQ(command.keying.count(), c.milliseconds);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ToolCommandParse,
    ::testing::Values(
        CommandCase{"Nothing", {}, Kind::kList, "", 0, 0},
        CommandCase{"Help", {"--help"}, Kind::kHelp, "", 0, 0},
        CommandCase{"ShortHelp", {"-h"}, Kind::kHelp, "", 0, 0},
        CommandCase{"KeyLpt1ThreeSeconds", {"key", "LPT1", "3"}, Kind::kKey, "LPT1", 0x378, 3000},
        CommandCase{"KeyWithoutSeconds", {"key", "LPT2"}, Kind::kKey, "LPT2", 0x278, 3000},
        CommandCase{"LowerCaseName", {"key", "lpt3", "0.5"}, Kind::kKey, "LPT3", 0x3BC, 500},
        CommandCase{"HexBase", {"key", "0xD010", "1.25"}, Kind::kKey, "0xD010", 0xD010, 1250},
        CommandCase{"Longest", {"key", "LPT1", "600"}, Kind::kKey, "LPT1", 0x378, 600000},
        CommandCase{"UnknownCommand", {"keyup"}, Kind::kInvalid, "unknown command \"keyup\"", 0, 0},
        CommandCase{"KeyWithoutPort", {"key"}, Kind::kInvalid, "key needs a port", 0, 0},
        CommandCase{"NoSuchPort", {"key", "LPT4"}, Kind::kInvalid, "\"LPT4\" is no port", 0, 0},
        CommandCase{"BaseZero", {"key", "0x0"}, Kind::kInvalid, "is no port", 0, 0},
        CommandCase{"BaseTooWide", {"key", "0x10000"}, Kind::kInvalid, "is no port", 0, 0},
        CommandCase{"BaseNotHex", {"key", "0x37G"}, Kind::kInvalid, "is no port", 0, 0},
        CommandCase{"SecondsNotANumber",
                    {"key", "LPT1", "3s"},
                    Kind::kInvalid,
                    "\"3s\" is no number of seconds",
                    0,
                    0},
        CommandCase{"SecondsNegative", {"key", "LPT1", "-1"}, Kind::kInvalid, "no number", 0, 0},
        CommandCase{"SecondsZero", {"key", "LPT1", "0"}, Kind::kInvalid, "more than 0", 0, 0},
        CommandCase{"TooLong", {"key", "LPT1", "600.001"}, Kind::kInvalid, "at most 600", 0, 0},
        CommandCase{"TooManyWords", {"key", "LPT1", "3", "4"}, Kind::kInvalid, "at most", 0, 0},
        CommandCase{"HelpWithMore", {"--help", "key"}, Kind::kInvalid, "--help takes", 0, 0}),
    [](const auto& info) { return info.param.name; });

// The help lists what portio.ini may say from the library's own table, each kind on a line
// that starts with its syntax.
TEST(PttToolHelp, ListsEveryKindOfRouteWithItsSyntax) {
  const std::string help = PttTool::HelpText();
  for (const RouteKind* kind : RouteKinds()) {
    // The search is for a newline, two spaces, the syntax and a space, so each syntax must begin
    // an indented help line rather than merely appear somewhere in the text.
    EXPECT_NE(help.find("\n  " + std::string(kind->syntax) + " "), std::string::npos) << kind->name;
  }
}

}  // namespace
