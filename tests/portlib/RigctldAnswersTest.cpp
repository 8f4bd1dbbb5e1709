// The rigctld route against a scripted daemon in the test: the commands it sends for keying and
// unkeying, and what it makes of a daemon that refuses them or cannot say the PTT state.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "portlib/RigctldPttLine.h"
#include "tests/portlib/LineRouter.h"
#include "tests/support/ScriptedRigctld.h"

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

constexpr uint16_t kControl = 0x37A;
constexpr uint8_t kIdle = 0xCB;
constexpr uint8_t kKeyed = 0xCF;

std::string Route(const ScriptedRigctld& daemon) {
  return "LPT1=rigctld:127.0.0.1:" + std::to_string(daemon.Port());
}

TEST(ScriptedRigctldRoute, KeysWithT1AndUnkeysWithT0) {
  ScriptedRigctld daemon({{"t", "0"}, {"T 1", "RPRT 0"}, {"T 0", "RPRT 0"}});
  ASSERT_NE(daemon.Port(), 0);
  LineRouter router(Route(daemon));
  router->WriteByte(kControl, kKeyed);
  EXPECT_EQ(router->ReadByte(kControl), kKeyed);
  router->WriteByte(kControl, kIdle);
  EXPECT_EQ(router->ReadByte(kControl), kIdle);
  EXPECT_THAT(daemon.Commands(), ElementsAre("t", "t", "T 1", "T 0"));
}

// A radio without CAT PTT: hamlib's "function not available" for both commands.
TEST(ScriptedRigctldRoute, RefusedKeyingIsNeverTakenAsKeyedAndARefusedDropIsSaidToLeaveItKeyed) {
  ScriptedRigctld daemon({{"t", "0"}, {"T 1", "RPRT -11"}, {"T 0", "RPRT -11"}});
  ASSERT_NE(daemon.Port(), 0);
  LineRouter router(Route(daemon));
  const std::string refusal = "refused: function not available on this radio (RPRT -11)";

  router->WriteByte(kControl, kKeyed);
  EXPECT_EQ(router->ReadByte(kControl), kIdle);
  ASSERT_FALSE(router.lines.empty());
  EXPECT_THAT(router.lines.back(),
              AllOf(HasSubstr("writing 0xCF"), HasSubstr(refusal), HasSubstr("may be left keyed")));
  EXPECT_THAT(router.lines, Not(Contains(HasSubstr("the transmitter is not keyed"))));
  EXPECT_THAT(router.lines, Contains(HasSubstr("PTT may be left keyed: dropping it through")));

  router->WriteByte(kControl, kIdle);
  EXPECT_EQ(router->ReadByte(kControl), kIdle);
  EXPECT_THAT(
      router.lines.back(),
      AllOf(HasSubstr("PTT may be left keyed: dropping it through rigctld"), HasSubstr(refusal)));
  EXPECT_THAT(daemon.Commands(), Contains("T 0"));
}

// Only the keying refused: the drop after it went through, so the transmitter is known to be off.
TEST(ScriptedRigctldRoute, RefusedKeyingWhoseDropWentThroughSaysTheTransmitterIsNotKeyed) {
  ScriptedRigctld daemon({{"t", "0"}, {"T 1", "RPRT -9"}, {"T 0", "RPRT 0"}});
  ASSERT_NE(daemon.Port(), 0);
  LineRouter router(Route(daemon));
  router->WriteByte(kControl, kKeyed);
  EXPECT_EQ(router->ReadByte(kControl), kIdle);
  ASSERT_FALSE(router.lines.empty());
  EXPECT_THAT(router.lines.back(), AllOf(HasSubstr("command rejected by the radio (RPRT -9)"),
                                         HasSubstr("the transmitter is not keyed")));
  EXPECT_THAT(daemon.Commands(), ElementsAre("t", "t", "T 1", "T 0"));
}

// The PTT state that a key-up asks for first and a read-back asks for, when the daemon cannot
// give it: the key-up fails without sending "T 1" (so there is nothing to drop after it), and a
// failed read-back leaves the keying the line's own, dropped at the end as ever.
struct UnansweredCase {
  const char* name;
  std::string answer;
  std::string why;
};

void PrintTo(const UnansweredCase& c, std::ostream* os) { *os << c.name; }

class UnansweredPttState : public ::testing::TestWithParam<UnansweredCase> {};

TEST_P(UnansweredPttState, KeysNothingAndReadsAsFailed) {
  const UnansweredCase& c = GetParam();
  using Turns = ScriptedRigctld::Turns;
  ScriptedRigctld daemon({{"t", Turns{"0", c.answer, "0", c.answer}},
                          {"T 1", Turns{"RPRT 0"}},
                          {"T 0", Turns{"RPRT 0"}}});
  ASSERT_NE(daemon.Port(), 0);
  RouteSpec route;
  route.device = "127.0.0.1";
  route.tcpPort = daemon.Port();
  RigctldPttLine line(route);
  const std::string at = "rigctld at 127.0.0.1:" + std::to_string(daemon.Port());
  std::string why;
  ASSERT_TRUE(line.Open(why)) << why;

  EXPECT_FALSE(line.Set(true, why));
  EXPECT_EQ(why, at + c.why);
  EXPECT_TRUE(line.Set(false, why)) << why;
  EXPECT_THAT(daemon.Commands(), ElementsAre("t", "t"));

  ASSERT_TRUE(line.Set(true, why)) << why;
  why.clear();
  EXPECT_EQ(line.ReadBack(why), PttLine::Reading::kFailed);
  EXPECT_EQ(why, at + c.why);
  EXPECT_TRUE(line.Set(false, why)) << why;
  EXPECT_THAT(daemon.Commands(), ElementsAre("t", "t", "t", "T 1", "t", "T 0"));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, UnansweredPttState,
    ::testing::Values(
        UnansweredCase{"Refused", "RPRT -11",
                       " could not say the PTT state: function not available on this radio "
                       "(RPRT -11)"},
        UnansweredCase{"Stalled", ScriptedRigctld::kSilence,
                       " did not complete \"t\" (no answer in time; a command has 400 ms)"},
        UnansweredCase{"Garbled", "TX", " answered \"TX\" when asked for the PTT state"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
