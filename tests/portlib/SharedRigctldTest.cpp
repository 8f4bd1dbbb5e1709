// Two programs on one rigctld (hamlib's dummy radio, started by the test): this route's line,
// and another client of the test's own that keys and drops the radio as another program would.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "portlib/RigctldPttLine.h"
#include "tests/portlib/LineRouter.h"
#include "tests/support/RigctldDaemon.h"

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::HasSubstr;
using Reading = PttLine::Reading;

namespace {

constexpr uint16_t kControl = 0x37A;
constexpr uint8_t kIdle = 0xCB;
constexpr uint8_t kKeyed = 0xCF;

class SharedRigctld : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(daemon.Start(why)) << why;
    address = "127.0.0.1:" + std::to_string(daemon.Port());
    RouteSpec route;
    route.device = "127.0.0.1";
    route.tcpPort = daemon.Port();
    line = std::make_unique<RigctldPttLine>(route);
    ASSERT_TRUE(line->Open(why)) << why;
  }

  // Another program's command, which the daemon must have taken.
  void Other(const std::string& command) {
    ASSERT_EQ(daemon.FromAnotherClient(command), "RPRT 0") << command;
  }

  RigctldDaemon daemon;
  std::string address;
  std::unique_ptr<RigctldPttLine> line;
};

// The program keys LPT1 while another program transmits: the key-up fails with the reason and
// keys nothing, and the drop that follows a failed key-up leaves the other transmission on.
TEST_F(SharedRigctld, KeyUpWhileAnotherProgramTransmitsFailsAndLeavesItOnTheAir) {
  LineRouter router("LPT1=rigctld:" + address);
  ASSERT_EQ(router->ReadByte(kControl), kIdle);
  Other("T 1");

  router->WriteByte(kControl, kKeyed);
  EXPECT_EQ(router->ReadByte(kControl), kIdle);
  EXPECT_THAT(router.lines,
              Contains(AllOf(HasSubstr("writing 0xCF"),
                             HasSubstr("the radio is already keyed by another program through "
                                       "rigctld at " +
                                       address))));
  EXPECT_EQ(daemon.Ptt(), "1") << "the other program was cut off";

  // Once the other program is done, the next message keys.
  Other("T 0");
  router->WriteByte(kControl, kKeyed);
  EXPECT_EQ(router->ReadByte(kControl), kKeyed);
  EXPECT_EQ(daemon.Ptt(), "1");
  router->WriteByte(kControl, kIdle);
  EXPECT_EQ(daemon.Ptt(), "0");
}

// Another program drops the radio mid-message, then keys it for itself: each read-back asks the
// daemon, so the drop is seen as it happens, and the end of the message does not cut the other
// program off.
TEST_F(SharedRigctld, DropByAnotherProgramReadsDownAndTheirKeyingIsLeftAlone) {
  std::string why;
  ASSERT_TRUE(line->Set(true, why)) << why;
  EXPECT_EQ(line->ReadBack(why), Reading::kKeyed) << why;

  Other("T 0");
  why.clear();
  EXPECT_EQ(line->ReadBack(why), Reading::kDown);
  EXPECT_EQ(why, "dropped by another program through rigctld at " + address);

  Other("T 1");
  why.clear();
  EXPECT_EQ(line->ReadBack(why), Reading::kDown) << "the other program's keying is not ours";
  EXPECT_EQ(why, "the radio is keyed by another program through rigctld at " + address);

  EXPECT_TRUE(line->Set(false, why)) << why;
  EXPECT_EQ(daemon.Ptt(), "1") << "the other program was cut off";
}

// A daemon restarted mid-message has dropped the radio and the connection with it.
TEST_F(SharedRigctld, RestartedDaemonReadsDownAndSaysTheConnectionWasLost) {
  std::string why;
  ASSERT_TRUE(line->Set(true, why)) << why;
  ASSERT_TRUE(daemon.Restart(why)) << why;
  why.clear();
  EXPECT_EQ(line->ReadBack(why), Reading::kDown) << why;
  EXPECT_EQ(why, "dropped while the connection to rigctld at " + address + " was lost");
}

// A line that has not keyed reads another program's keying as down and leaves it on when told
// to drop; the watchdog's line, which takes the keying of a program that died over, drops it.
TEST_F(SharedRigctld, OnlyATakenOverLineDropsAKeyingItDidNotMake) {
  Other("T 1");
  std::string why;
  EXPECT_EQ(line->ReadBack(why), Reading::kDown);
  EXPECT_EQ(why, "the radio is keyed by another program through rigctld at " + address);
  EXPECT_TRUE(line->Set(false, why)) << why;
  EXPECT_EQ(daemon.Ptt(), "1") << "the other program was cut off";

  line->TakeOver();
  EXPECT_EQ(line->ReadBack(why), Reading::kKeyed) << why;
  EXPECT_TRUE(line->Set(false, why)) << why;
  EXPECT_EQ(daemon.Ptt(), "0");
}

}  // namespace
