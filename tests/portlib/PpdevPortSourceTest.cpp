#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "portlib/PortRouter.h"
#include "portlib/linux/ParportFinder.h"
#include "portlib/linux/PpdevPortSource.h"
#include "tests/portlib/FakePpdevDevice.h"
#include "tests/support/TempFolder.h"

// ppdev.h builds its request numbers with the ioctl macros but does not include them.
// clang-format off
#include <sys/ioctl.h>
#include <linux/ppdev.h>
// clang-format on

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// A folder laid out as the kernel publishes parallel ports, and a fake ppdev behind it.
class PpdevFixture : public ::testing::Test {
 protected:
  void Publish(const std::string& name, const std::string& baseAddr) {
    std::filesystem::create_directories(folder.Path() + "proc/sys/dev/parport/" + name);
    folder.WriteFile("proc/sys/dev/parport/" + name + "/base-addr", baseAddr);
    std::filesystem::create_directories(folder.Path() + "dev");
    folder.WriteFile("dev/" + name, "");
  }

  std::string Node(const std::string& name) const { return folder.Path() + "dev/" + name; }

  // The router over ppdev alone: no direct I/O, which as root would reach the real bus.
  PortRouter& Router() {
    if (!router_) {
      std::vector<std::unique_ptr<PortSource>> sources;
      sources.push_back(std::make_unique<PpdevPortSource>(folder.Path(), device));
      router_ = std::make_unique<PortRouter>(
          std::move(sources), [this](const std::string& line) { diagnostics.push_back(line); });
    }
    return *router_;
  }
  void DropRouter() { router_.reset(); }

  TempFolder folder;
  std::shared_ptr<FakePpdevDevice> device = std::make_shared<FakePpdevDevice>();
  std::vector<std::string> diagnostics;

 private:
  std::unique_ptr<PortRouter> router_;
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

TEST_F(PpdevFixture, FinderListsPublishedPortsInNumberOrder) {
  Publish("parport10", "53264\t53256\n");
  Publish("parport1", "888\t1912\n");
  Publish("parport0", "632\t1656\n");
  std::filesystem::create_directories(folder.Path() + "proc/sys/dev/parport/default");
  std::filesystem::create_directories(folder.Path() + "proc/sys/dev/parport/parport2");

  std::vector<std::string> found;
  for (const auto& port : ParportFinder(folder.Path()).Ports()) {
    found.push_back(port.name + "@" + std::to_string(port.base));
  }
  EXPECT_THAT(found, ElementsAre("parport0@632", "parport1@888", "parport10@53264"));
}

TEST_F(PpdevFixture, ControlRegisterOfLpt1GoesToTheNodeWithThatBase) {
  Publish("parport0", "632\t1656\n");
  Publish("parport1", "888\t1912\n");
  device->registers[PPRCONTROL] = 0x0B;
  EXPECT_EQ(Router().ReadByte(0x37A), 0x0B);
  EXPECT_THAT(device->calls,
              ElementsAre("open " + Node("parport1"), "PPCLAIM fd 10", "PPRCONTROL fd 10"));
  EXPECT_TRUE(diagnostics.empty());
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
  device->registers = {{PPRDATA, 0x55}, {PPRSTATUS, 0x78}, {PPRCONTROL, 0x04}};
  auto& router = Router();
  router.ReadByte(0x378);  // claims the port before the access under test
  device->calls.clear();
  const auto& c = GetParam();
  if (c.write) {
    router.WriteByte(c.address, c.value);
  } else {
    EXPECT_EQ(router.ReadByte(c.address), c.value);
  }
  if (std::string(c.call).empty()) {
    EXPECT_TRUE(device->calls.empty());
  } else {
    EXPECT_THAT(device->calls, ElementsAre(c.call));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Registers, PpdevRegister,
    ::testing::Values(RegisterCase{"ReadData", false, 0x378, 0x55, "PPRDATA fd 10"},
                      RegisterCase{"ReadStatus", false, 0x379, 0x78, "PPRSTATUS fd 10"},
                      RegisterCase{"ReadControl", false, 0x37A, 0x04, "PPRCONTROL fd 10"},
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
  const char* reason;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class PpdevRefusal : public PpdevFixture, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PpdevRefusal, IsReportedOnceAndThePortFloats) {
  Publish("parport0", "888\t1912\n");
  if (GetParam().openError != 0) device->openErrors[Node("parport0")] = GetParam().openError;
  device->claimError = GetParam().claimError;

  EXPECT_EQ(Router().ReadByte(0x37A), 0xFF);
  Router().WriteByte(0x37A, 0x04);
  EXPECT_EQ(Router().ReadByte(0x378), 0xFF);

  ASSERT_EQ(diagnostics.size(), 1u);
  EXPECT_THAT(diagnostics[0], HasSubstr("0x0378"));
  EXPECT_THAT(diagnostics[0], HasSubstr(GetParam().reason));
  EXPECT_EQ(device->openCount, 0) << "a refused port must not keep its node open";
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, PpdevRefusal,
    ::testing::Values(RefusalCase{"PermissionDenied", EACCES, 0, "parport0: permission denied"},
                      RefusalCase{"NodeMissing", ENOENT, 0, "modprobe ppdev"},
                      RefusalCase{"ClaimFailed", 0, EBUSY, "parport0: claim failed"}),
    [](const auto& info) { return info.param.name; });

TEST_F(PpdevFixture, NoPublishedPortIsReportedAsSuch) {
  EXPECT_EQ(Router().ReadByte(0x37A), 0xFF);
  ASSERT_EQ(diagnostics.size(), 1u);
  EXPECT_THAT(diagnostics[0], HasSubstr("the kernel publishes no parallel port at 0x0378"));
  EXPECT_THAT(device->calls, ::testing::IsEmpty());
}

TEST_F(PpdevFixture, PublishedCardAtAnOddBaseIsReached) {
  Publish("parport0", "53264\t53256\n");
  Router().WriteByte(0xD012, 0x04);
  EXPECT_THAT(device->calls,
              ElementsAre("open " + Node("parport0"), "PPCLAIM fd 10", "PPWCONTROL fd 10 0x04"));
}

TEST_F(PpdevFixture, PortsAreReleasedAndClosedWhenTheRouterGoes) {
  Publish("parport0", "632\n");
  Publish("parport1", "888\n");
  Router().ReadByte(0x37A);
  Router().ReadByte(0x27A);
  device->calls.clear();
  DropRouter();
  EXPECT_THAT(device->calls, ::testing::UnorderedElementsAre("PPRELEASE fd 10", "close fd 10",
                                                             "PPRELEASE fd 11", "close fd 11"));
  EXPECT_EQ(device->openCount, 0);
  // Release comes before close on each node.
  const auto& calls = device->calls;
  for (const std::string fd : {"10", "11"}) {
    const auto release = std::find(calls.begin(), calls.end(), "PPRELEASE fd " + fd);
    const auto close = std::find(calls.begin(), calls.end(), "close fd " + fd);
    EXPECT_LT(release, close) << "fd " << fd;
  }
}

}  // namespace
