#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "portlib/posix/ParportFinder.h"
#include "portlib/posix/PpdevPortSource.h"
#include "tests/portlib/FakePpdevDevice.h"
#include "tests/portlib/TestRouter.h"
#include "tests/support/TempFolder.h"

// ppdev.h builds its request numbers with the ioctl macros but does not include them.
// clang-format off
#include <sys/ioctl.h>
#include <linux/ppdev.h>
// clang-format on

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using namespace std::chrono_literals;

namespace {

// Long enough for any machine to notice a hang; never reached when the library is right.
constexpr auto kHangGuard = 10s;

// The text with its "%s" replaced by the node.
std::string WithNode(std::string text, const std::string& node) {
  return text.replace(text.find("%s"), 2, node);
}

// A folder laid out as the kernel publishes parallel ports, and a fake ppdev behind it.
class PpdevFixture : public ::testing::Test {
 protected:
  static constexpr auto kClaimWait = 100ms;

  // A claim that sleeps must not outlive the test.
  void TearDown() override { device->LetGo(); }

  void Publish(const std::string& name, const std::string& baseAddr) {
    std::filesystem::create_directories(folder.Path() + "proc/sys/dev/parport/" + name +
                                        "/devices");
    folder.WriteFile("proc/sys/dev/parport/" + name + "/base-addr", baseAddr);
    std::filesystem::create_directories(folder.Path() + "dev");
    folder.WriteFile("dev/" + name, "");
  }

  // What the kernel says of the driver that has the port claimed.
  void Holder(const std::string& name, const std::string& driver) {
    folder.WriteFile("proc/sys/dev/parport/" + name + "/devices/active", driver + "\n");
  }

  std::string Node(const std::string& name) const { return folder.Path() + "dev/" + name; }

  // The router over ppdev alone: no direct I/O, which as root would reach the real bus.
  TestRouter& Router() {
    if (!router_) {
      std::vector<std::unique_ptr<PortSource>> sources;
      sources.push_back(std::make_unique<PpdevPortSource>(folder.Path(), device, kClaimWait));
      router_ = std::make_unique<TestRouter>(std::move(sources));
    }
    return *router_;
  }

  // The calls made from here on.
  void Forget() {
    device->ClearCalls();
    Router().lines.clear();
  }

  TempFolder folder;
  std::shared_ptr<FakePpdevDevice> device = std::make_shared<FakePpdevDevice>();

 private:
  std::unique_ptr<TestRouter> router_;
};

struct BaseAddrCase {
  const char* name;
  const char* text;
  bool valid;
  uint16_t base;
};

void PrintTo(const BaseAddrCase& c, std::ostream* os) { *os << c.name; }

class ParseBaseAddr : public ::testing::TestWithParam<BaseAddrCase> {};

TEST_P(ParseBaseAddr, TakesTheFirstDecimalNumber) {
  uint16_t base = 0;
  EXPECT_EQ(ParportFinder::ParseBase(GetParam().text, base), GetParam().valid);
  if (GetParam().valid) {
    EXPECT_EQ(base, GetParam().base);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseBaseAddr,
                         ::testing::Values(BaseAddrCase{"WithEcpBase", "888\t1912\n", true, 0x378},
                                           BaseAddrCase{"Alone", "632\n", true, 0x278},
                                           BaseAddrCase{"PaddedNoNewline", "  956 ", true, 0x3BC},
                                           BaseAddrCase{"PciCard", "53264\t53256\n", true, 0xD010},
                                           BaseAddrCase{"UsbAdapterHasNoBase", "0\t0\n", false, 0},
                                           BaseAddrCase{"Empty", "", false, 0},
                                           BaseAddrCase{"NotANumber", "abc\n", false, 0},
                                           BaseAddrCase{"TrailingJunk", "888x\n", false, 0},
                                           BaseAddrCase{"Hexadecimal", "0x378\n", false, 0},
                                           BaseAddrCase{"TooLarge", "70000\n", false, 0}),
                         [](const auto& info) { return info.param.name; });

TEST_F(PpdevFixture, FinderListsPublishedPortsInNumberOrderWithTheirHolders) {
  Publish("parport10", "53264\t53256\n");
  Publish("parport1", "888\t1912\n");
  Publish("parport0", "632\t1656\n");
  Holder("parport0", "none");
  Holder("parport1", "lp");
  std::filesystem::create_directories(folder.Path() + "proc/sys/dev/parport/default");
  std::filesystem::create_directories(folder.Path() + "proc/sys/dev/parport/parport2");

  std::vector<std::string> found;
  const ParportFinder finder(folder.Path());
  for (const auto& port : finder.Ports()) {
    found.push_back(port.name + "@" + std::to_string(port.base) + ":" + finder.Holder(port.name));
  }
  // parport10 publishes no holder at all.
  EXPECT_THAT(found, ElementsAre("parport0@632:", "parport1@888:lp", "parport10@53264:"));
}

TEST_F(PpdevFixture, ControlRegisterOfLpt1GoesToTheNodeWithThatBase) {
  Publish("parport0", "632\t1656\n");
  Publish("parport1", "888\t1912\n");
  device->registers[PPRCONTROL] = 0x0B;
  EXPECT_EQ(Router()->ReadByte(0x37A), 0x0B);
  // The first read is the claim's own look at pin 16.
  EXPECT_THAT(device->Calls(), ElementsAre("open " + Node("parport1"), "PPCLAIM fd 10",
                                           "PPRCONTROL fd 10", "PPRCONTROL fd 10"));
  EXPECT_THAT(Router().lines,
              ElementsAre("LPT1 (0x0378): reached through ppdev " + Node("parport1")));
}

struct RegisterCase {
  const char* name;
  bool write;
  uint16_t address;
  uint8_t value;
  const char* call;  // "" for none
};

void PrintTo(const RegisterCase& c, std::ostream* os) { *os << c.name; }

class PpdevRegister : public PpdevFixture, public ::testing::WithParamInterface<RegisterCase> {};

TEST_P(PpdevRegister, OffsetMapsToItsIoctl) {
  Publish("parport0", "888\n");
  device->registers = {{PPRDATA, 0x55}, {PPRSTATUS, 0x78}, {PPRCONTROL, 0x0B}};
  Router()->ReadByte(0x378);  // claims the port before the access under test
  Forget();
  const auto& c = GetParam();
  if (c.write) {
    Router()->WriteByte(c.address, c.value);
  } else {
    EXPECT_EQ(Router()->ReadByte(c.address), c.value);
  }
  if (std::string(c.call).empty()) {
    EXPECT_THAT(device->Calls(), IsEmpty());
  } else {
    EXPECT_THAT(device->Calls(), ElementsAre(c.call));
  }
  EXPECT_THAT(Router().lines, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Registers, PpdevRegister,
    ::testing::Values(RegisterCase{"ReadData", false, 0x378, 0x55, "PPRDATA fd 10"},
                      RegisterCase{"ReadStatus", false, 0x379, 0x78, "PPRSTATUS fd 10"},
                      RegisterCase{"ReadControl", false, 0x37A, 0x0B, "PPRCONTROL fd 10"},
                      RegisterCase{"WriteData", true, 0x378, 0xA5, "PPWDATA fd 10 0xA5"},
                      RegisterCase{"WriteControlPttOn", true, 0x37A, 0x04, "PPWCONTROL fd 10 0x04"},
                      // The upper bits of a control byte read from raw hardware never reach the
                      // kernel, whose driver would take a set bit 5 as a switch to input.
                      RegisterCase{"WriteControlKeepsLineBits", true, 0x37A, 0xEF,
                                   "PPWCONTROL fd 10 0x0F"},
                      RegisterCase{"WriteStatusIsDropped", true, 0x379, 0x00, ""}),
    [](const auto& info) { return info.param.name; });

struct RefusalCase {
  const char* name;
  int openError;
  int claimError;
  const char* holder;  // "" when the kernel names none
  const char* reason;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class PpdevRefusal : public PpdevFixture, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PpdevRefusal, IsReportedOnceAndThePortFloats) {
  Publish("parport0", "888\t1912\n");
  if (GetParam().openError != 0) device->openErrors[Node("parport0")] = GetParam().openError;
  if (GetParam().claimError != 0) device->failures[PPCLAIM] = GetParam().claimError;
  if (*GetParam().holder != '\0') Holder("parport0", GetParam().holder);

  EXPECT_EQ(Router()->ReadByte(0x37A), 0xFF);
  Router()->WriteByte(0x37A, 0x04);
  EXPECT_EQ(Router()->ReadByte(0x378), 0xFF);

  ASSERT_EQ(Router().lines.size(), 1u);
  EXPECT_THAT(Router().lines[0], HasSubstr("LPT1 (0x0378) is "));
  EXPECT_THAT(Router().lines[0], HasSubstr(GetParam().reason));
  EXPECT_EQ(device->OpenCount(), 0) << "a refused port must not keep its node open";
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, PpdevRefusal,
    ::testing::Values(
        RefusalCase{"PermissionDenied", EACCES, 0, "", "parport0: permission denied"},
        RefusalCase{"NodeMissing", ENOENT, 0, "", "modprobe ppdev"},
        RefusalCase{"ClaimFailed", 0, EIO, "", "parport0: claim failed (Input/output error)"},
        RefusalCase{"HeldByAnotherProgram", 0, 0, "ppdev0",
                    "is held by ppdev0, another program using the port through ppdev"}),
    [](const auto& info) { return info.param.name; });

TEST_F(PpdevFixture, PortThatTheKernelSaysIsHeldIsLeftAloneAndNamesItsHolder) {
  Publish("parport0", "888\n");
  Holder("parport0", "lp");
  Router()->ReadByte(0x37A);
  EXPECT_THAT(device->Calls(), IsEmpty()) << "a held port is not queued for";
  EXPECT_THAT(Router().lines, ElementsAre(HasSubstr("is busy (" + Node("parport0") +
                                                    " is held by lp, the printer driver)")));
}

TEST_F(PpdevFixture, NoPublishedPortIsReportedAsSuch) {
  EXPECT_EQ(Router()->ReadByte(0x37A), 0xFF);
  ASSERT_EQ(Router().lines.size(), 1u);
  EXPECT_THAT(Router().lines[0], HasSubstr("the kernel publishes no parallel port at 0x0378"));
  EXPECT_THAT(device->Calls(), IsEmpty());
}

TEST_F(PpdevFixture, PublishedCardAtAnOddBaseIsReached) {
  Publish("parport0", "53264\t53256\n");
  device->registers[PPRCONTROL] = 0x00;
  Router()->WriteByte(0xD012, 0x04);
  EXPECT_THAT(device->Calls(), ElementsAre("open " + Node("parport0"), "PPCLAIM fd 10",
                                           "PPRCONTROL fd 10", "PPWCONTROL fd 10 0x04"));
}

// The kernel sets 0x0C at boot and at every new claim: pin 16 high, the transmitter keyed. The
// drop comes before any line is said, since saying one takes milliseconds.
TEST_F(PpdevFixture, PinSixteenLeftHighByTheKernelIsDroppedAtTheClaimBeforeAnythingIsSaid) {
  Publish("parport0", "888\n");
  device->registers[PPRCONTROL] = 0x0C;
  std::vector<std::vector<std::string>> callsBySaying;
  Router().onLine = [&](const std::string&) { callsBySaying.push_back(device->Calls()); };
  EXPECT_EQ(Router()->ReadByte(0x37A), 0x08);
  ASSERT_FALSE(callsBySaying.empty());
  EXPECT_THAT(callsBySaying.front(), Contains("PPWCONTROL fd 10 0x08"));
  Router()->ReadByte(0x37A);
  EXPECT_THAT(device->Calls(),
              ElementsAre("open " + Node("parport0"), "PPCLAIM fd 10", "PPRCONTROL fd 10",
                          "PPWCONTROL fd 10 0x08", "PPRCONTROL fd 10", "PPRCONTROL fd 10"));
  EXPECT_THAT(Router().lines,
              ElementsAre("LPT1 (0x0378): pin 16 (PTT) was high when the port was reached "
                          "(control byte 0x0C, as the kernel leaves a parallel port); dropped it",
                          HasSubstr("reached through ppdev")));
  EXPECT_THAT(Router()->Describe(0x37A).text,
              HasSubstr("pin 16 was high when the port was reached and has been dropped"));
}

// The fault: PPCLAIM sleeps while another driver holds the port, and the caller held the
// library's lock, so the program froze and even its termination path could not drop the line.
TEST_F(PpdevFixture, ClaimThatSleepsLeavesTheCallerAsBusyAndIsTakenOverOnceGranted) {
  Publish("parport0", "888\n");
  device->registers[PPRCONTROL] = 0x0C;
  device->HoldPort();

  auto firstAccess = std::async(std::launch::async, [this] { return Router()->ReadByte(0x37A); });
  ASSERT_TRUE(device->WaitForSleepingClaim());
  const bool returned = firstAccess.wait_for(kHangGuard) == std::future_status::ready;
  if (!returned) device->LetGo();  // or the failed test would hang on the future
  ASSERT_TRUE(returned) << "the access waits as long as the claim sleeps";
  EXPECT_EQ(firstAccess.get(), 0xFF);
  EXPECT_THAT(Router().lines,
              ElementsAre("LPT1 (0x0378) is busy (" + Node("parport0") +
                          " is held by another driver (the kernel does not say which)); until it "
                          "answers it reads 0xFF and takes no writes, and it is tried again at "
                          "the next access after 1 s"));

  // Within the back-off nothing is tried; after it, the claim still sleeps and nothing new is
  // said.
  Forget();
  Router()->WriteByte(0x37A, 0x04);
  Router().Pass(TestRouter::kBackOff);
  EXPECT_EQ(Router()->ReadByte(0x37A), 0xFF);
  EXPECT_THAT(device->Calls(), IsEmpty());
  EXPECT_THAT(Router().lines, IsEmpty());

  // The holder lets go; the kernel grants the claim that waited, which the next access takes
  // over without claiming again.
  device->LetGo();
  const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
  uint8_t control = 0xFF;
  while (control == 0xFF && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(5ms);
    Router().Pass(TestRouter::kBackOff);
    control = Router()->ReadByte(0x37A);
  }
  EXPECT_EQ(control, 0x08);
  const auto calls = device->Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "PPCLAIM fd 10"), 0);
  EXPECT_THAT(calls, Contains("PPWCONTROL fd 10 0x08"));
  EXPECT_THAT(Router().lines, Contains(HasSubstr("reached through ppdev")));
}

TEST_F(PpdevFixture, ClaimStillSleepingAtUnloadIsReleasedWhenTheKernelGrantsIt) {
  Publish("parport0", "888\n");
  device->HoldPort();
  Router()->ReadByte(0x37A);
  ASSERT_TRUE(device->WaitForSleepingClaim());
  Router().Drop();

  device->LetGo();
  const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
  while (device->OpenCount() != 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(device->OpenCount(), 0);
  EXPECT_THAT(device->Calls(), ::testing::IsSupersetOf({"PPRELEASE fd 10", "close fd 10"}));
}

// The fault: an absent verdict was kept for the life of the process.
TEST_F(PpdevFixture, AbsentPortIsTriedAgainAfterTheBackOffAndAnswersOnceItsCauseIsFixed) {
  Publish("parport0", "888\n");
  device->registers[PPRCONTROL] = 0x0B;
  device->openErrors[Node("parport0")] = ENOENT;
  EXPECT_EQ(Router()->ReadByte(0x37A), 0xFF);
  Router().Pass(TestRouter::kBackOff / 2);
  EXPECT_EQ(Router()->ReadByte(0x37A), 0xFF);
  EXPECT_THAT(device->Calls(), ElementsAre("open " + Node("parport0")))
      << "tried again within the back-off";

  // The module is loaded, but the user is not in the group yet: a new cause, said.
  device->openErrors[Node("parport0")] = EACCES;
  Router().Pass(TestRouter::kBackOff);
  Router()->ReadByte(0x37A);
  // The same cause once more: tried, not said again.
  Router().Pass(TestRouter::kBackOff);
  Router()->ReadByte(0x37A);

  device->openErrors.clear();
  Router().Pass(TestRouter::kBackOff);
  EXPECT_EQ(Router()->ReadByte(0x37A), 0x0B);

  EXPECT_THAT(Router().lines,
              ElementsAre(HasSubstr("is absent (" + Node("parport0") + " does not exist"),
                          HasSubstr("is absent (" + Node("parport0") + ": permission denied"),
                          "LPT1 (0x0378): reached through ppdev " + Node("parport0")));
  const auto calls = device->Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "open " + Node("parport0")), 4);
}

struct FailedAccessCase {
  const char* name;
  unsigned long failing;
  bool write;
  uint16_t address;
  uint8_t value;
  int attempts;      // calls of the failing request
  const char* said;  // after "LPT1 (0x0378): "
};

void PrintTo(const FailedAccessCase& c, std::ostream* os) { *os << c.name; }

class PpdevFailedAccess : public PpdevFixture,
                          public ::testing::WithParamInterface<FailedAccessCase> {};

// The fault: a failing ioctl after the claim read as 0xFF or vanished, and nothing was said;
// when it was the release, the transmitter stayed keyed.
TEST_P(PpdevFailedAccess, IsSaidAtOnceWithTheDeviceAndTheReason) {
  const auto& c = GetParam();
  Publish("parport0", "888\n");
  device->registers[PPRCONTROL] = 0x0F;
  device->registers[PPRDATA] = 0x00;
  Router()->ReadByte(0x378);
  Forget();
  device->failures[c.failing] = EIO;

  if (c.write) {
    Router()->WriteByte(c.address, c.value);
  } else {
    EXPECT_EQ(Router()->ReadByte(c.address), 0xFF);
  }
  const auto calls = device->Calls();
  EXPECT_EQ(static_cast<int>(calls.size()), c.attempts);
  EXPECT_THAT(Router().lines, ElementsAre("LPT1 (0x0378): " + WithNode(c.said, Node("parport0"))));
}

INSTANTIATE_TEST_SUITE_P(
    Accesses, PpdevFailedAccess,
    ::testing::Values(
        FailedAccessCase{"ReadControl", PPRCONTROL, false, 0x37A, 0, 1,
                         "reading the control register through ppdev %s failed (Input/output "
                         "error); it reads 0xFF"},
        FailedAccessCase{"WriteData", PPWDATA, true, 0x378, 0x55, 1,
                         "writing 0x55 to the data register through ppdev %s failed "
                         "(Input/output error); the byte did not reach the port"},
        FailedAccessCase{"KeyLine", PPWCONTROL, true, 0x37A, 0xCF, 1,
                         "writing 0xCF to the control register through ppdev %s failed "
                         "(Input/output error); the transmitter is not keyed"},
        FailedAccessCase{"DropLine", PPWCONTROL, true, 0x37A, 0xCB, 3,
                         "pin 16 (PTT) may be left keyed: dropping it through ppdev %s failed 3 "
                         "times (Input/output error); the library goes on dropping it until it "
                         "is seen down"}),
    [](const auto& info) { return info.param.name; });

TEST_F(PpdevFixture, FailureThatPersistsIsSaidOnceExceptALineLeftKeyedAndRecoveryIsSaid) {
  Publish("parport0", "888\n");
  device->registers[PPRCONTROL] = 0x0F;
  Router()->ReadByte(0x378);
  Forget();
  device->failures[PPRCONTROL] = EIO;
  device->failures[PPWCONTROL] = EIO;
  for (int i = 0; i < 3; ++i) Router()->ReadByte(0x37A);
  Router()->WriteByte(0x37A, 0x0B);
  Router()->WriteByte(0x37A, 0x0B);
  device->failures.clear();
  Router()->WriteByte(0x37A, 0x0B);
  Router()->ReadByte(0x37A);

  EXPECT_THAT(Router().lines,
              ElementsAre(HasSubstr("reading the control register"), HasSubstr("may be left keyed"),
                          HasSubstr("may be left keyed"),
                          "LPT1 (0x0378) answers again through ppdev " + Node("parport0")));
  EXPECT_EQ(device->Register(10, PPRCONTROL), 0x0B);
}

TEST_F(PpdevFixture, UnloadingDropsALineLeftKeyedThenReleasesAndClosesEveryPort) {
  Publish("parport0", "632\n");
  Publish("parport1", "888\n");
  device->registers[PPRCONTROL] = 0x0B;
  Router()->WriteByte(0x37A, 0x0F);  // parport1, fd 10, left keyed
  Router()->ReadByte(0x27A);         // parport0, fd 11
  Forget();
  Router().Drop();
  const auto calls = device->Calls();
  EXPECT_THAT(calls, ::testing::UnorderedElementsAre(
                         "PPRCONTROL fd 10", "PPWCONTROL fd 10 0x0B", "PPRELEASE fd 10",
                         "close fd 10", "PPRCONTROL fd 11", "PPRELEASE fd 11", "close fd 11"));
  EXPECT_EQ(device->OpenCount(), 0);
  // On each node the line drops before the release, and the release comes before the close.
  const auto at = [&calls](const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) - calls.begin();
  };
  EXPECT_LT(at("PPWCONTROL fd 10 0x0B"), at("PPRELEASE fd 10"));
  for (const std::string fd : {"10", "11"}) {
    EXPECT_LT(at("PPRELEASE fd " + fd), at("close fd " + fd)) << "fd " << fd;
  }
}

TEST_F(PpdevFixture, FailedReleaseAtUnloadIsSaid) {
  Publish("parport0", "888\n");
  Router()->ReadByte(0x37A);
  device->failures[PPRELEASE] = EIO;
  Forget();
  Router().Drop();
  EXPECT_EQ(device->OpenCount(), 0);
  EXPECT_THAT(Router().lines, ElementsAre("LPT1 (0x0378): giving up ppdev " + Node("parport0") +
                                          " failed (PPRELEASE: Input/output error)"));
}

}  // namespace
