// The rigctld route against a scripted daemon in the test: the commands it sends for keying and
// unkeying, and what it makes of a daemon that refuses them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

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
  EXPECT_THAT(daemon.Commands(), ElementsAre("t", "T 1", "T 0"));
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
  EXPECT_THAT(daemon.Commands(), ElementsAre("t", "T 1", "T 0"));
}

}  // namespace
