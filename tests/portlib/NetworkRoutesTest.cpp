// Ports routed to a real rigctld with hamlib's dummy radio, started by the test on a free port,
// and to hamlib in this process: keying as the program keys LPT1, checked by asking the daemon
// with its own protocol; a daemon stopped while keyed; one that never answers.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "portlib/PortLibrary.h"
#include "tests/portlib/LineRouter.h"
#include "tests/support/RigctldDaemon.h"
#include "tests/support/StallingProxy.h"
#include "tests/support/TempFolder.h"

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

constexpr uint16_t kControl = 0x37A;
constexpr uint8_t kIdle = 0xCB;
constexpr uint8_t kKeyed = 0xCF;

// Far beyond any bound the route keeps: only a call that hangs takes this long.
constexpr auto kHang = std::chrono::seconds(5);

template <typename Call>
std::chrono::steady_clock::duration Timed(Call call) {
  const auto start = std::chrono::steady_clock::now();
  call();
  return std::chrono::steady_clock::now() - start;
}

class RigctldRoute : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(daemon.Start(why)) << why;
    address = "127.0.0.1:" + std::to_string(daemon.Port());
    router = std::make_unique<LineRouter>("LPT1=rigctld:" + address);
  }

  RigctldDaemon daemon;
  std::string address;
  std::unique_ptr<LineRouter> router;
};

TEST_F(RigctldRoute, KeysAndUnkeysTheRadioAsTheDaemonSeesIt) {
  EXPECT_EQ((*router)->ReadByte(kControl), kIdle);
  EXPECT_EQ(daemon.Ptt(), "0");
  (*router)->WriteByte(kControl, kKeyed);
  EXPECT_EQ(daemon.Ptt(), "1");
  EXPECT_EQ((*router)->ReadByte(kControl), kKeyed);
  (*router)->WriteByte(kControl, kIdle);
  EXPECT_EQ(daemon.Ptt(), "0");
  const RouteDescription route = (*router)->Describe(kControl);
  EXPECT_TRUE(route.answers && route.pttOnly);
  EXPECT_EQ(route.text, "rigctld " + address);
  EXPECT_EQ(router->lines.front(), "LPT1 (0x0378): reached through rigctld " + address);
}

// A host name, not an address written out, is looked up on a thread of its own and reached.
TEST_F(RigctldRoute, KeysThroughAHostName) {
  LineRouter named("LPT1=rigctld:localhost:" + std::to_string(daemon.Port()));
  EXPECT_EQ(named->ReadByte(kControl), kIdle);
  named->WriteByte(kControl, kKeyed);
  EXPECT_EQ(daemon.Ptt(), "1") << named.lines.back();
  named->WriteByte(kControl, kIdle);
  EXPECT_EQ(daemon.Ptt(), "0");
}

TEST_F(RigctldRoute, UnloadingWhileKeyedUnkeysTheRadio) {
  (*router)->WriteByte(kControl, kKeyed);
  ASSERT_EQ(daemon.Ptt(), "1");
  router->Drop();
  EXPECT_EQ(daemon.Ptt(), "0");
}

TEST_F(RigctldRoute, DaemonStoppedWhileKeyedIsSaidToBeLeftKeyedAndIsReachedAgainAfterItsRestart) {
  (*router)->WriteByte(kControl, kKeyed);
  daemon.Stop();
  EXPECT_LT(Timed([&] { (*router)->WriteByte(kControl, kIdle); }), kHang);
  EXPECT_EQ((*router)->ReadByte(kControl), kIdle) << "the drop reads as written";
  EXPECT_EQ((*router)->PttLineState(kControl).state, PttLineReport::State::kMayBeKeyed)
      << "the radio may still be on the air";
  EXPECT_THAT(router->lines.back(),
              StartsWith("LPT1 (0x0378): PTT may be left keyed: dropping it through rigctld " +
                         address + " failed"));
  EXPECT_THAT(router->lines.back(), HasSubstr("cannot reach rigctld at " + address));

  std::string why;
  ASSERT_TRUE(daemon.Restart(why)) << why;
  (*router)->WriteByte(kControl, kIdle);
  EXPECT_EQ((*router)->ReadByte(kControl), kIdle);
  (*router)->WriteByte(kControl, kKeyed);
  EXPECT_EQ(daemon.Ptt(), "1");
  EXPECT_THAT(router->lines.back(), HasSubstr("answers again through rigctld"));
}

// The route keeps its connection between messages; a daemon restarted meanwhile has closed it.
TEST_F(RigctldRoute, DaemonRestartedBetweenMessagesStillKeysTheNextOne) {
  (*router)->WriteByte(kControl, kKeyed);
  (*router)->WriteByte(kControl, kIdle);
  std::string why;
  ASSERT_TRUE(daemon.Restart(why)) << why;
  const size_t said = router->lines.size();

  (*router)->WriteByte(kControl, kKeyed);
  EXPECT_EQ(daemon.Ptt(), "1");
  EXPECT_EQ((*router)->ReadByte(kControl), kKeyed);
  (*router)->WriteByte(kControl, kIdle);
  EXPECT_EQ(daemon.Ptt(), "0");
  EXPECT_EQ(router->lines.size(), said) << router->lines.back();
}

// A key-up whose "T 1" stalls two seconds reaches the radio after its command timed out, and
// the "T 0" that followed it is lost: nothing accesses the port again (the program has shown
// its box), and the library's own timer drops the radio once the daemon answers again.
TEST(StalledRigctld, KeyingThatArrivesAfterItsLostUnkeyingIsDroppedByTheLibrary) {
  RigctldDaemon daemon;
  std::string why;
  ASSERT_TRUE(daemon.Start(why)) << why;
  StallingProxy proxy(daemon.Port(), std::chrono::seconds(2));
  ASSERT_NE(proxy.Port(), 0);
  TempFolder folder;
  folder.WriteFile("portio.ini", "LPT1=rigctld:127.0.0.1:" + std::to_string(proxy.Port()) + "\n");
  RetryPolicy retry;
  retry.dropAgain = std::chrono::milliseconds(100);
  std::vector<std::string> said;
  PortLibrary library([&said](Severity, const std::string& line) { said.push_back(line); }, retry,
                      folder.Path() + "portio.ini");
  const auto control = [&library] {
    return library.With([](PortBank& bank) { return bank.ReadByte(kControl); });
  };
  ASSERT_EQ(control(), kIdle);
  proxy.StallNextKeying();
  library.With([](PortBank& bank) { bank.WriteByte(kControl, kKeyed); });
  EXPECT_EQ(control(), kIdle) << "a keying that failed reads unkeyed";

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!proxy.Delivered() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(proxy.Delivered());
  while (daemon.Ptt() != "0" && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(daemon.Ptt(), "0") << "the late keying was left on the air";
  EXPECT_EQ(library.PttLineState(kControl).state, PttLineReport::State::kDown);
  EXPECT_THAT(library.With([&said](PortBank&) { return said; }),
              Contains(HasSubstr("LPT1 (0x0378): PTT is down again")));
}

TEST(SilentRigctld, IsAbsentWithinItsTimeAndKeysNothing) {
  SilentListener silent;
  ASSERT_NE(silent.Port(), 0);
  const std::string address = "127.0.0.1:" + std::to_string(silent.Port());
  LineRouter router("LPT1=rigctld:" + address);
  uint8_t control = 0;
  EXPECT_LT(Timed([&] { control = router->ReadByte(kControl); }), kHang);
  EXPECT_EQ(control, kIdle);
  EXPECT_EQ(router->Describe(kControl).text,
            "absent: rigctld at " + address +
                " did not complete \"t\" (no answer in time; a command has 400 ms)");
  router->WriteByte(kControl, kKeyed);
  EXPECT_EQ(router->ReadByte(kControl), kIdle);
}

// A daemon whose answer never ends in a line end: each command fails within its time with the
// reason, instead of taking the data in for as long as it comes.
TEST(EndlessRigctld, IsAbsentAndSaysTheAnswerHadNoLineEnd) {
  EndlessLineListener endless(0);
  ASSERT_NE(endless.Port(), 0);
  LineRouter router("LPT1=rigctld:127.0.0.1:" + std::to_string(endless.Port()));
  EXPECT_LT(Timed([&] { EXPECT_EQ(router->ReadByte(kControl), kIdle); }), kHang);
  EXPECT_THAT(
      router->Describe(kControl).text,
      HasSubstr("did not complete \"t\" (the answer ran past 512 bytes without a line end"));
}

// The key-up's question for the PTT state answered, its "T 1" not.
TEST(EndlessRigctld, KeyUpIntoAnEndlessAnswerFailsAndSaysWhy) {
  EndlessLineListener endless(2);
  ASSERT_NE(endless.Port(), 0);
  LineRouter router("LPT1=rigctld:127.0.0.1:" + std::to_string(endless.Port()));
  ASSERT_EQ(router->ReadByte(kControl), kIdle);
  EXPECT_LT(Timed([&] { router->WriteByte(kControl, kKeyed); }), kHang);
  EXPECT_GE(endless.Streams(), 1);
  EXPECT_THAT(router.lines, Contains(HasSubstr("did not complete \"T 1\" (the answer ran past "
                                               "512 bytes without a line end")));
}

TEST(NoRigctld, IsAbsentAndSaysTheConnectionWasRefused) {
  const uint16_t port = RigctldDaemon::FreePort();
  LineRouter router("LPT1=rigctld:127.0.0.1:" + std::to_string(port));
  EXPECT_EQ(router->ReadByte(kControl), kIdle);
  EXPECT_THAT(router->Describe(kControl).text,
              HasSubstr("cannot reach rigctld at 127.0.0.1:" + std::to_string(port) +
                        " (Connection refused)"));
}

TEST(HamlibRoute, KeysTheDummyRadioInThisProcessWithHamlibKeptQuiet) {
  LineRouter router("LPT1=hamlib:1:/dev/null");
  ::testing::internal::CaptureStderr();
  router->WriteByte(kControl, kKeyed);
  EXPECT_EQ(router->ReadByte(kControl), kKeyed);
  router->WriteByte(kControl, kIdle);
  EXPECT_EQ(router->ReadByte(kControl), kIdle);
  router.Drop();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(router.lines.front(), "LPT1 (0x0378): reached through hamlib model 1 on /dev/null");
}

// Hamlib's network model, in this process, to a rigctld the test started.
class HamlibNetworkRoute : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(daemon.Start(why)) << why;
    router =
        std::make_unique<LineRouter>("LPT1=hamlib:2:127.0.0.1:" + std::to_string(daemon.Port()));
  }

  RigctldDaemon daemon;
  std::unique_ptr<LineRouter> router;
};

TEST_F(HamlibNetworkRoute, ReachesARadioBehindRigctld) {
  (*router)->WriteByte(kControl, kKeyed);
  EXPECT_EQ(daemon.Ptt(), "1");
  (*router)->WriteByte(kControl, kIdle);
  EXPECT_EQ(daemon.Ptt(), "0");
}

// rig_get_ptt through the daemon: the line is read back as the radio has it, a drop that
// another program made included.
TEST_F(HamlibNetworkRoute, ReadsTheRadiosPttBack) {
  (*router)->WriteByte(kControl, kKeyed);
  EXPECT_EQ((*router)->PttLineState(kControl).state, PttLineReport::State::kKeyed);
  ASSERT_EQ(daemon.FromAnotherClient("T 0"), "RPRT 0");
  const PttLineReport line = (*router)->PttLineState(kControl);
  EXPECT_EQ(line.state, PttLineReport::State::kDown);
  EXPECT_EQ(line.why, "dropped by another program");
  (*router)->WriteByte(kControl, kIdle);
  EXPECT_EQ((*router)->PttLineState(kControl).state, PttLineReport::State::kDown);
  ASSERT_EQ(daemon.FromAnotherClient("T 1"), "RPRT 0");
  EXPECT_EQ((*router)->PttLineState(kControl).state, PttLineReport::State::kKeyed)
      << "keyed though dropped";
  EXPECT_EQ(daemon.Ptt(), "1");
}

// Hamlib's network model keeps its connection to the daemon between messages; a daemon
// restarted meanwhile has closed it, and the key-up after the restart keys all the same.
TEST_F(HamlibNetworkRoute, RigctldRestartedBetweenMessagesStillKeysTheNextOne) {
  (*router)->WriteByte(kControl, kKeyed);
  (*router)->WriteByte(kControl, kIdle);
  std::string why;
  ASSERT_TRUE(daemon.Restart(why)) << why;
  const size_t said = router->lines.size();

  (*router)->WriteByte(kControl, kKeyed);
  EXPECT_EQ(daemon.Ptt(), "1");
  EXPECT_EQ((*router)->ReadByte(kControl), kKeyed);
  (*router)->WriteByte(kControl, kIdle);
  EXPECT_EQ(daemon.Ptt(), "0");
  EXPECT_EQ(router->lines.size(), said) << ::testing::PrintToString(router->lines);
}

TEST(HamlibRoute, UnknownModelIsAbsentAndSaysWhy) {
  LineRouter router("LPT1=hamlib:999999:/dev/null");
  EXPECT_EQ(router->ReadByte(kControl), kIdle);
  EXPECT_THAT(router->Describe(kControl).text, HasSubstr("hamlib knows no radio model 999999"));
}

// Hamlib spends seconds on a radio it cannot open: no call waits for it, and the outcome is
// taken up by a later access.
TEST(HamlibRoute, SlowOpeningHoldsNoCallAndItsOutcomeIsTakenUpLater) {
  LineRouter router("LPT1=hamlib:3073:/nonexistent/ttyUSB9");
  EXPECT_LT(Timed([&] { EXPECT_EQ(router->ReadByte(kControl), kIdle); }), kHang);
  EXPECT_THAT(router->Describe(kControl).text, HasSubstr("takes longer than 700 ms"));
  std::string text;
  for (int tries = 0; tries < 10 && text.find("failed (") == std::string::npos; ++tries) {
    router.Pass(LineRouter::kBackOff);
    text = router->Describe(kControl).text;
  }
  EXPECT_THAT(text, HasSubstr("opening the radio through hamlib model 3073 on "
                              "/nonexistent/ttyUSB9 failed ("));
}

// A pseudo-terminal has no modem lines, and hamlib refuses to open a port whose lines it was told
// to hold low when it cannot: a radio reached through one (a bridge to a radio elsewhere) is
// opened all the same, its lines left as they are.
TEST(HamlibRoute, RadioOnAPseudoTerminalIsOpenedWithItsLinesLeftAlone) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  LineRouter router("LPT1=hamlib:3073:" + std::string(::ptsname(master)));
  bool answers = router->Describe(kControl).answers;
  for (int tries = 0; tries < 10 && !answers; ++tries) {
    router.Pass(LineRouter::kBackOff);
    answers = router->Describe(kControl).answers;
  }
  EXPECT_TRUE(answers) << router->Describe(kControl).text;
  router.Drop();
  ::close(master);
}

}  // namespace
