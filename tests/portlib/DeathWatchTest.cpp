// What the library keeps ready for its death while a line is keyed: the watchdog's orders
// as they come off the channel, which ports the router counts as possibly keyed, and the
// drop the fatal-signal handler makes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "portlib/DeathWatch.h"
#include "portlib/FatalSignalHandler.h"
#include "portlib/PortRouter.h"
#include "portlib/PortRoutes.h"
#include "portlib/SerialPttLine.h"
#include "portlib/watchdog/WatchdogOrders.h"
#include "tests/portlib/FakeLineDevices.h"
#include "tests/portlib/LineRouter.h"
#include "tests/portlib/TraceLines.h"
#include "tests/support/TempFolder.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

constexpr uint16_t kLpt1 = 0x378;
constexpr uint16_t kControl = 0x37A;

struct OrdersCase {
  const char* name;
  std::vector<std::string> chunks;  // as the channel hands them over
  std::set<uint16_t> keyed;
  bool done;
};

void PrintTo(const OrdersCase& c, std::ostream* os) { *os << c.name; }

class WatchdogOrdersRead : public ::testing::TestWithParam<OrdersCase> {};

TEST_P(WatchdogOrdersRead, KeepsThePortsLeftKeyed) {
  WatchdogOrders orders;
  for (const std::string& chunk : GetParam().chunks) orders.Take(chunk.data(), chunk.size());
  EXPECT_EQ(orders.Keyed(), GetParam().keyed);
  EXPECT_EQ(orders.Done(), GetParam().done);
}

INSTANTIATE_TEST_SUITE_P(
    Channels, WatchdogOrdersRead,
    ::testing::Values(OrdersCase{"KeyedThenDown", {"K 0378\n", "D 0378\n"}, {}, false},
                      OrdersCase{"OneOfTwoDown", {"K 0378\nK 0278\nD 0378\n"}, {0x278}, false},
                      OrdersCase{
                          "LinesCutAnywhere", {"K 03", "78\nK", " 02BC\n"}, {0x378, 0x2BC}, false},
                      OrdersCase{"LastLineCutByTheEnd", {"K 0378\nD 03"}, {0x378}, false},
                      OrdersCase{"NonsenseChangesNothing",
                                 {"K 0378\nX 0278\nK 37\nK 03789\nK zz78\nD  378\n"},
                                 {0x378},
                                 false},
                      OrdersCase{"Done", {"K 0378\ndone\n"}, {0x378}, true}),
    [](const auto& info) { return info.param.name; });

// A watch that keeps what the router told it.
class RecordingWatch : public PttWatch {
 public:
  void Keying(uint16_t base, const PortRoute&) override { heard.push_back("keying " + Hex(base)); }
  void Written(uint16_t base, const PortRoute& route) override {
    heard.push_back(Hex(base) + (route.PttKnownDown() ? " down" : " may be keyed"));
  }
  std::vector<std::string> heard;

 private:
  static std::string Hex(uint16_t base) { return HexAddress(base); }
};

// A drop that fails leaves the line possibly keyed, so that a death then still drops it; only
// a drop that went through counts it as down. Other registers are none of the watch's concern.
TEST(RouterWatch, LineCountsAsDownOnlyOnceADropWentThrough) {
  auto device = std::make_shared<FakeSerialDevice>();
  LineRouter router("LPT1=serial:/dev/ttyUSB0:RTS", [device](const RouteSpec& route) {
    return std::make_unique<SerialPttLine>(route, device);
  });
  RecordingWatch watch;
  router->Watch(&watch);
  router->WriteByte(0x378, 0xFF);
  router->WriteByte(kControl, 0xCF);
  device->failing = true;
  router->WriteByte(kControl, 0xCB);
  device->failing = false;
  router->WriteByte(kControl, 0xCB);
  EXPECT_THAT(watch.heard, ElementsAre("keying 0x0378", "0x0378 may be keyed",
                                       "0x0378 may be keyed", "0x0378 down"));
}

// The simulated port's drop is a trace line; the handler makes it while the line is keyed and
// not after it was dropped. A line still keyed at unloading is dropped first. No watchdog can
// be started here, which is said, and the handler works all the same.
TEST(DeathWatchOverSimulatedPort, HandlerDropsWhatIsKeyedAndUnloadingDropsTheRest) {
  TempFolder folder;
  const std::string trace = folder.Path() + "ptt.trace";
  std::vector<std::string> said;
  Diagnostics diagnostics([&said](Severity, const std::string& line) { said.push_back(line); });
  DeathWatch watch(folder.Path() + "no-watchdog", folder.Path() + "portio.ini", trace, diagnostics);
  auto simulated = std::make_unique<PortRoutes>(diagnostics, RetryPolicy{});
  simulated->SimulateTheRest("a test", trace);
  PortRouter router(std::move(simulated));
  router.Watch(&watch);
  const auto lastAccess = [&folder] {
    std::vector<TraceLine> lines;
    EXPECT_TRUE(ParseTrace(folder.ReadFile("ptt.trace"), lines));
    return lines.empty() ? std::string() : lines.back().access;
  };

  router.WriteByte(kControl, 0xCD);
  EXPECT_THAT(said.back(), HasSubstr("no watchdog drops the PTT line should this program die "
                                     "while keyed: " +
                                     folder.Path() + "no-watchdog cannot be started"));
  EXPECT_EQ(FatalSignalHandler::DropArmedLines(), 1);
  EXPECT_EQ(lastAccess(), "W 0x037A 0xC9") << "the other control pins as they were";

  router.WriteByte(kControl, 0xC9);
  EXPECT_EQ(FatalSignalHandler::DropArmedLines(), 0);

  router.WriteByte(kControl, 0xCF);
  watch.Unloading(router);
  EXPECT_EQ(lastAccess(), "W 0x037A 0xCB");
  EXPECT_EQ(FatalSignalHandler::DropArmedLines(), 0);
}

}  // namespace
