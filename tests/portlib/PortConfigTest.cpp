// portio.ini as the library reads it: a table of lines it understands, and of lines it does
// not, each of which leaves its port absent rather than keyed by a guess.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "portlib/PortConfig.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// A route as its kind writes it back, so that a table row says what it expects at a glance.
std::string Summary(const RouteSpec& route) { return PortConfig::LineOf(route); }

// One accepted line: the text as written, and the route that PortConfig::LineOf is expected to
// write back for it.
struct GoodLine {
  const char* name;
  std::string line;
  std::string route;
};

// gtest prints only the case name, so a failure names its row.
void PrintTo(const GoodLine& c, std::ostream* os) { *os << c.name; }

class PortConfigGoodLine : public ::testing::TestWithParam<GoodLine> {};

TEST_P(PortConfigGoodLine, GivesTheRoute) {
  const PortConfig config = PortConfig::Parse(GetParam().line);
  // The message is only built when the expectation fails, and then problems is not empty, so
  // front() has an element.
  EXPECT_TRUE(config.problems.empty()) << config.problems.front().reason;
  ASSERT_EQ(config.routes.size(), 1u);
  EXPECT_EQ(Summary(config.routes[0]), GetParam().route);
  // Lines are counted from 1, and this text has just one line.
  EXPECT_EQ(config.routes[0].line, 1);
  // What LineOf writes must parse back to the same route, so a written route is read again
  // unchanged.
  const PortConfig again = PortConfig::Parse(GetParam().route);
  ASSERT_EQ(again.routes.size(), 1u) << "what the kind writes does not read back";
  EXPECT_EQ(Summary(again.routes[0]), GetParam().route);
}

// The rows show what parsing settles. Port names in any case become bases: LPT1 is 0x378, LPT2 is
// 0x278, LPT3 is 0x3BC. Defaults are filled in: cm108 pin 3, rigctld port 4532. Serial line names
// are upper-cased, and hamlib line settings are written as rts then dtr, in lower case. A CR LF
// line end and a leading byte order mark are dropped.
INSTANTIATE_TEST_SUITE_P(
    Lines, PortConfigGoodLine,
    ::testing::Values(
        GoodLine{"Parallel", "LPT1=parallel", "0x378=parallel"},
        GoodLine{"PortNameInAnyCase", "lpt2=parallel", "0x278=parallel"},
        GoodLine{"Lpt3", "LPT3=parallel", "0x3BC=parallel"},
        GoodLine{"HexBase", "0x2F8=parallel", "0x2F8=parallel"},
        GoodLine{"BlanksAroundBothSides", "  LPT1 \t=  parallel  ", "0x378=parallel"},
        GoodLine{"SerialRts", "LPT1=serial:/dev/ttyUSB0:RTS", "0x378=serial:/dev/ttyUSB0:RTS"},
        GoodLine{"SerialDtr", "LPT1=serial:/dev/ttyUSB0:DTR", "0x378=serial:/dev/ttyUSB0:DTR"},
        GoodLine{"SerialRtsWithDtrHigh", "LPT1=serial:/dev/ttyUSB0:RTS+DTR",
                 "0x378=serial:/dev/ttyUSB0:RTS+DTR"},
        GoodLine{"SerialDtrWithRtsHigh", "LPT1=serial:COM3:dtr+rts", "0x378=serial:COM3:DTR+RTS"},
        GoodLine{"SerialDeviceWithColons",
                 "LPT1=serial:/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0:RTS",
                 "0x378=serial:/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0:RTS"},
        GoodLine{"Cm108DefaultPin", "LPT1=cm108:/dev/hidraw0", "0x378=cm108:/dev/hidraw0:3"},
        GoodLine{"Cm108Pin8", "LPT1=cm108:/dev/hidraw2:8", "0x378=cm108:/dev/hidraw2:8"},
        GoodLine{"RigctldDefaultPort", "LPT1=rigctld:localhost", "0x378=rigctld:localhost:4532"},
        GoodLine{"RigctldPort", "LPT2=rigctld:192.168.1.20:4533",
                 "0x278=rigctld:192.168.1.20:4533"},
        GoodLine{"RigctldIpv6", "LPT1=rigctld:[::1]:4534", "0x378=rigctld:[::1]:4534"},
        GoodLine{"RigctldIpv6DefaultPort", "LPT1=rigctld:[::1]", "0x378=rigctld:[::1]:4532"},
        GoodLine{"HamlibModelSpeed", "LPT1=hamlib:3073:/dev/ttyUSB0:19200",
                 "0x378=hamlib:3073:/dev/ttyUSB0:19200"},
        GoodLine{"HamlibModelOwnSpeed", "LPT1=hamlib:1:/dev/null", "0x378=hamlib:1:/dev/null"},
        GoodLine{"HamlibNetworkDeviceKeepsItsPort", "LPT1=hamlib:2:localhost:4532",
                 "0x378=hamlib:2:localhost:4532"},
        GoodLine{"HamlibCatLinesAfterTheSpeed",
                 "LPT1=hamlib:3073:/dev/ttyUSB0:19200:dtr=ON:rts=off",
                 "0x378=hamlib:3073:/dev/ttyUSB0:19200:rts=off:dtr=on"},
        GoodLine{"HamlibCatLineWithoutASpeed", "LPT1=hamlib:3073:/dev/ttyUSB0:dtr=on",
                 "0x378=hamlib:3073:/dev/ttyUSB0:dtr=on"},
        GoodLine{"Simulated", "LPT1=simulated:/tmp/ptt.trace", "0x378=simulated:/tmp/ptt.trace"},
        GoodLine{"SimulatedWindowsPath", "LPT1=simulated:C:\\ptt trace.txt",
                 "0x378=simulated:C:\\ptt trace.txt"},
        GoodLine{"CrLfLineEnd", "LPT1=parallel\r\n", "0x378=parallel"},
        GoodLine{"ByteOrderMarkOfWindowsEditors", "\xEF\xBB\xBFLPT1=parallel", "0x378=parallel"}),
    [](const auto& info) { return info.param.name; });

// One rejected line. reason is a part of the expected message, and namesPort says whether the
// problem is tied to port 0x378.
struct BadLine {
  const char* name;
  std::string line;
  std::string reason;  // a part of it
  bool namesPort;      // LPT1 is left absent
};

void PrintTo(const BadLine& c, std::ostream* os) { *os << c.name; }

class PortConfigBadLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(PortConfigBadLine, IsReportedWithItsLineAndLeavesThePortAbsent) {
  const PortConfig config = PortConfig::Parse("# routes\n\n" + GetParam().line + "\n");
  EXPECT_TRUE(config.routes.empty()) << Summary(config.routes.front());
  ASSERT_EQ(config.problems.size(), 1u);
  EXPECT_EQ(config.problems[0].line, 3);
  EXPECT_THAT(config.problems[0].reason, HasSubstr(GetParam().reason));
  // Only a line whose port part is valid ties its problem to a port. Lines such as "LPT4", "888"
  // or "0x0" leave ProblemOf(0x378) null.
  EXPECT_EQ(config.ProblemOf(0x378) != nullptr, GetParam().namesPort);
}

// 0xFFFD is the highest base, because the base and the two registers after it must all fit in 16
// bits: 0xFFFD + 2 = 0xFFFF, while 0xFFFE + 2 would wrap. A decimal 888 is rejected even though it
// equals 0x378. The transmit limit may reach 86400 seconds, one day, and the tail 10000
// milliseconds.
INSTANTIATE_TEST_SUITE_P(
    Lines, PortConfigBadLine,
    ::testing::Values(
        BadLine{"NoEquals", "LPT1 parallel", "no \"=\"", false},
        BadLine{"UnknownPortName", "LPT4=parallel", "\"LPT4\" is no port", false},
        BadLine{"EmptyPortName", "=parallel", "\"\" is no port", false},
        BadLine{"DecimalBase", "888=parallel", "\"888\" is no port", false},
        BadLine{"BaseZero", "0x0=parallel", "outside 0x1 to 0xFFFD", false},
        BadLine{"BaseWhoseRegistersWrap", "0xFFFE=parallel", "outside", false},
        BadLine{"FiveHexDigits", "0x10378=parallel", "is no port", false},
        BadLine{"EmptyRoute", "LPT1=", "\"\" is no route", true},
        BadLine{"UnknownRoute", "LPT1=usb:/dev/ttyUSB0", "is no route", true},
        BadLine{"ParallelWithArgument", "LPT1=parallel:0x378", "takes nothing", true},
        BadLine{"SerialWithoutLine", "LPT1=serial:/dev/ttyUSB0", "a device and a line", true},
        BadLine{"SerialWithoutAnything", "LPT1=serial", "a device and a line", true},
        BadLine{"SerialUnknownLine", "LPT1=serial:/dev/ttyUSB0:CTS", "none of RTS, DTR", true},
        BadLine{"SerialSameLineTwice", "LPT1=serial:/dev/ttyUSB0:RTS+RTS", "none of RTS", true},
        BadLine{"SerialEmptyDevice", "LPT1=serial::RTS", "a device and a line", true},
        BadLine{"Cm108PinZero", "LPT1=cm108:/dev/hidraw0:0", "from 1 to 8", true},
        BadLine{"Cm108PinNine", "LPT1=cm108:/dev/hidraw0:9", "from 1 to 8", true},
        BadLine{"Cm108PinEmpty", "LPT1=cm108:/dev/hidraw0:", "from 1 to 8", true},
        BadLine{"Cm108PinNotANumber", "LPT1=cm108:/dev/hidraw0:x", "from 1 to 8", true},
        BadLine{"Cm108NoDevice", "LPT1=cm108:", "needs a device", true},
        BadLine{"RigctldNoHost", "LPT1=rigctld:", "needs a host", true},
        BadLine{"RigctldPortZero", "LPT1=rigctld:localhost:0", "from 1 to 65535", true},
        BadLine{"RigctldPortTooHigh", "LPT1=rigctld:localhost:65536", "from 1 to 65535", true},
        BadLine{"RigctldHugePort", "LPT1=rigctld:localhost:99999999999999", "from 1 to 65535",
                true},
        BadLine{"RigctldIpv6WithoutBrackets", "LPT1=rigctld:::1", "in brackets", true},
        BadLine{"RigctldUnclosedBracket", "LPT1=rigctld:[::1:4532", "in brackets", true},
        BadLine{"HamlibNoModel", "LPT1=hamlib:/dev/ttyUSB0", "model number", true},
        BadLine{"HamlibModelZero", "LPT1=hamlib:0:/dev/ttyUSB0", "model number", true},
        BadLine{"HamlibNoDevice", "LPT1=hamlib:3073:", "needs a device", true},
        BadLine{"HamlibOddSpeed", "LPT1=hamlib:3073:/dev/ttyUSB0:19201", "standard", true},
        BadLine{"HamlibCatLineNeitherOnNorOff", "LPT1=hamlib:3073:/dev/ttyUSB0:rts=high",
                "none of rts=on and rts=off", true},
        BadLine{"SimulatedNoFile", "LPT1=simulated:", "needs a trace file", true},
        BadLine{"UnknownSetting", "LPT1.Volume = 3", "\"Volume\" is no setting of a port", true},
        BadLine{"TransmitLimitNotANumber", "LPT1.TransmitLimit = soon", "no number of seconds",
                true},
        BadLine{"TransmitLimitNegative", "LPT1.TransmitLimit = -5", "no number of seconds", true},
        BadLine{"TransmitLimitOverADay", "LPT1.TransmitLimit = 86401", "from 0 to 86400", true},
        BadLine{"TransmitLimitPointOnly", "LPT1.TransmitLimit = 1.", "no number", true},
        BadLine{"TransmitLimitOfNoPort", "LPT4.TransmitLimit = 5", "\"LPT4\" is no port", false},
        BadLine{"TailInSeconds", "LPT1.Tail = 0.3", "no number of milliseconds", true},
        BadLine{"TailOverTenSeconds", "LPT1.Tail = 10001", "from 0 to 10000", true}),
    [](const auto& info) { return info.param.name; });

// A port's transmit limit and tail stand beside its route, or beside no route (the parallel
// port); the limit in seconds, to the millisecond, the tail in milliseconds; 0 is none.
TEST(PortConfig, TransmitLimitsAndTailsArePerPort) {
  // The setting names and port names are read in any case. 0.25 seconds becomes 250 ms. The limit
  // of 0 for 0x2F8 is kept as an entry of its own, so there are three limits. Settings make no
  // route of their own, so only LPT1's route is counted.
  const PortConfig config = PortConfig::Parse(
      "LPT1=simulated:/tmp/t\nLPT1.TransmitLimit = 120\nlpt2.transmitlimit=0.25\n"
      "0x2F8.TransmitLimit=0\nLPT1.Tail = 300\n");
  EXPECT_TRUE(config.problems.empty()) << config.problems.front().reason;
  ASSERT_EQ(config.routes.size(), 1u);
  ASSERT_EQ(config.transmitLimits.size(), 3u);
  EXPECT_EQ(config.TransmitLimitOf(0x378)->time, std::chrono::seconds(120));
  // The limit is on the second line of the text.
  EXPECT_EQ(config.TransmitLimitOf(0x378)->line, 2);
  EXPECT_EQ(config.TransmitLimitOf(0x278)->time, std::chrono::milliseconds(250));
  EXPECT_EQ(config.TransmitLimitOf(0x2F8)->time.count(), 0);
  EXPECT_EQ(config.TransmitLimitOf(0x3BC), nullptr);
  ASSERT_EQ(config.tails.size(), 1u);
  EXPECT_EQ(config.TailOf(0x378)->time, std::chrono::milliseconds(300));
  EXPECT_EQ(config.TailOf(0x278), nullptr);

  // A second limit for the same port removes the port's route as well, and the problem points at
  // the later line.
  const PortConfig twice =
      PortConfig::Parse("LPT1=simulated:/tmp/t\nLPT1.TransmitLimit=5\nLPT1.TransmitLimit=9\n");
  EXPECT_TRUE(twice.routes.empty()) << "a port whose limit is in doubt is absent";
  ASSERT_NE(twice.ProblemOf(0x378), nullptr);
  EXPECT_THAT(twice.ProblemOf(0x378)->reason, HasSubstr("set on an earlier line too"));
}

TEST(PortConfig, BlankAndCommentLinesAndAnEmptyFileNameNoPort) {
  // Empty text, blank lines, comments and whitespace with a CR each give neither a route nor a
  // problem.
  for (const char* text : {"", "\n\n", "# LPT1=serial:/dev/ttyUSB0:RTS\n", "   \t\r\n  # x\n"}) {
    const PortConfig config = PortConfig::Parse(text);
    EXPECT_TRUE(config.routes.empty() && config.problems.empty()) << text;
  }
}

TEST(PortConfig, PortNamedTwiceIsAbsentWhicheverLineWasRight) {
  // Naming the same port twice drops both lines' routes. The problem is on the second line. LPT2,
  // named once, keeps its route.
  const PortConfig config =
      PortConfig::Parse("LPT1=rigctld:localhost\n0x378=serial:/dev/ttyUSB0:RTS\nLPT2=parallel\n");
  EXPECT_EQ(config.RouteOf(0x378), nullptr);
  ASSERT_NE(config.ProblemOf(0x378), nullptr);
  EXPECT_EQ(config.ProblemOf(0x378)->line, 2);
  EXPECT_THAT(config.ProblemOf(0x378)->reason, HasSubstr("earlier line"));
  ASSERT_NE(config.RouteOf(0x278), nullptr);
}

TEST(PortConfig, EachLineStandsAloneAndNamedBasesKeepTheFileOrder) {
  const PortConfig config = PortConfig::Parse(
      "0x2F8=rigctld:localhost\r\nnonsense\r\nLPT1=serial:/dev/ttyS0:DTR\r\nLPT2=cm108:x:99\r\n"
      "LPT3=simulated:/tmp/t");
  // Bases are listed in order of first appearance, including 0x278, whose line failed. "nonsense"
  // names no port and is left out.
  EXPECT_THAT(config.NamedBases(), ElementsAre(0x2F8, 0x378, 0x278, 0x3BC));
  ASSERT_EQ(config.problems.size(), 2u);
  EXPECT_EQ(config.problems[0].line, 2);
  EXPECT_EQ(config.problems[1].line, 4);
  EXPECT_EQ(config.routes.size(), 3u);
  EXPECT_EQ(config.RouteOf(0x3BC)->line, 5);
}

}  // namespace
