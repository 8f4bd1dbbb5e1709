// Ports that portio.ini routes to a serial modem line or a CM108 GPIO pin, driven through the
// router as the program drives LPT1 (read the control register, write it with value 4 set,
// then clear), with the device calls seen at the seam.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "portlib/Cm108PttLine.h"
#include "portlib/DeviceRoute.h"
#include "portlib/SerialPttLine.h"
#include "tests/portlib/FakeLineDevices.h"
#include "tests/portlib/LineRouter.h"

using ::testing::AnyOf;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// The LPT1 control register, two above the 0x0378 base the log messages name; only its value-4 bit
// moves a routed PTT line.
constexpr uint16_t kControl = 0x37A;
// The value the control register reads before anything is written. kKeyed is the same value with 4
// added (0xCB | 0x04 = 0xCF), so writing one after the other changes only the PTT bit.
constexpr uint8_t kIdle = 0xCB;
constexpr uint8_t kKeyed = 0xCF;

// Returns the device calls recorded from index `from` on, so a check sees only what later steps
// caused. `from` is a count taken earlier from calls.size().
std::vector<std::string> CallsSince(const FakeDeviceState& device, size_t from) {
  return {device.calls.begin() + static_cast<long>(from), device.calls.end()};
}

// Routes LPT1 to a SerialPttLine over one shared fake serial device. Tests can set the fake's
// flags before routing, or between accesses.
class SerialRoute : public ::testing::Test {
 protected:
  // Each call builds a new router from the route text. The factory captures this, so the line it
  // makes uses the fixture's device.
  void Route(const std::string& line) {
    router = std::make_unique<LineRouter>("LPT1=" + line, [this](const RouteSpec& route) {
      return std::make_unique<SerialPttLine>(route, device);
    });
  }

  // Shared with every line the factory makes, so the test keeps reading its calls and changing its
  // flags after routing.
  std::shared_ptr<FakeSerialDevice> device = std::make_shared<FakeSerialDevice>();
  // Declared after device, so it is destroyed first.
  std::unique_ptr<LineRouter> router;
};

// One serial routing: the route text after "LPT1=", the device calls expected at the first access,
// and the one call each expected for keying and unkeying.
struct LineCase {
  const char* name;
  const char* route;
  std::vector<std::string> opening;  // the calls at the first access
  const char* key;
  const char* unkey;
};

// Lets gtest name a failing case by its name field alone.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class SerialRouteLines : public SerialRoute, public ::testing::WithParamInterface<LineCase> {};

// Opening a tty raises RTS and DTR on Linux: the PTT line comes down first, at once, before
// the device is set up.
TEST_P(SerialRouteLines, OpeningDropsThePttLineFirstAndKeyingMovesOnlyIt) {
  Route(GetParam().route);
  // The first access opens the device, yet the register reads idle although nothing was written.
  EXPECT_EQ((*router)->ReadByte(kControl), kIdle);
  EXPECT_THAT(device->calls, ElementsAreArray(GetParam().opening));

  // Marks the end of opening, so the last check counts only the key and unkey calls.
  const size_t opened = device->calls.size();
  (*router)->WriteByte(kControl, kKeyed);
  EXPECT_EQ((*router)->ReadByte(kControl), kKeyed);
  (*router)->WriteByte(kControl, kIdle);
  EXPECT_EQ((*router)->ReadByte(kControl), kIdle);
  // Exactly two calls: each write moves the PTT line once, and the reads add none.
  EXPECT_THAT(CallsSince(*device, opened), ElementsAre(GetParam().key, GetParam().unkey));
}

// PTT is on RTS or DTR. The other line is held low unless it is named after "+", in which case it
// is raised. Each opening runs: open, lower the PTT line, take, then set the other line.
INSTANTIATE_TEST_SUITE_P(
    Lines, SerialRouteLines,
    ::testing::Values(LineCase{"Rts",
                               "serial:/dev/ttyUSB0:RTS",
                               {"open /dev/ttyUSB0", "lower RTS", "take", "lower DTR"},
                               "raise RTS",
                               "lower RTS"},
                      LineCase{"Dtr",
                               "serial:/dev/ttyUSB0:DTR",
                               {"open /dev/ttyUSB0", "lower DTR", "take", "lower RTS"},
                               "raise DTR",
                               "lower DTR"},
                      LineCase{"RtsWithDtrHigh",
                               "serial:/dev/ttyUSB0:RTS+DTR",
                               {"open /dev/ttyUSB0", "lower RTS", "take", "raise DTR"},
                               "raise RTS",
                               "lower RTS"},
                      LineCase{"DtrWithRtsHigh",
                               "serial:/dev/ttyUSB0:DTR+RTS",
                               {"open /dev/ttyUSB0", "lower DTR", "take", "raise RTS"},
                               "raise DTR",
                               "lower DTR"}),
    [](const auto& info) { return info.param.name; });

TEST_F(SerialRoute, OnlyAChangeOfThePttBitReachesTheLineAndOtherRegistersReadIdle) {
  Route("serial:/dev/ttyUSB0:RTS");
  // With nothing written, the data and status registers read fixed idle values.
  EXPECT_EQ((*router)->ReadByte(0x378), 0x00);
  EXPECT_EQ((*router)->ReadByte(0x379), 0x7F);
  const size_t opened = device->calls.size();
  (*router)->WriteByte(kControl, 0xCA);  // another control bit: no line moves
  (*router)->WriteByte(0x378, 0x55);
  // The control register keeps 0xCA (0xCB with 1 cleared, 4 still clear). A data-register write is
  // not kept, so 0x378 still reads 0x00.
  EXPECT_EQ((*router)->ReadByte(kControl), 0xCA);
  EXPECT_EQ((*router)->ReadByte(0x378), 0x00);
  EXPECT_THAT(CallsSince(*device, opened), IsEmpty());
  const RouteDescription route = (*router)->Describe(kControl);
  // The route reaches a device but carries only the PTT bit.
  EXPECT_TRUE(route.answers && route.pttOnly);
  EXPECT_EQ(route.text, "serial /dev/ttyUSB0, PTT on RTS, DTR held low");
}

TEST_F(SerialRoute, MissingDeviceReadsIdleKeysNothingAndIsFoundOncePluggedIn) {
  // The device node is missing before the first access.
  device->present = false;
  Route("serial:/dev/ttyUSB0:RTS");
  EXPECT_EQ((*router)->ReadByte(kControl), kIdle);
  (*router)->WriteByte(kControl, kKeyed);
  EXPECT_EQ((*router)->ReadByte(kControl), kIdle) << "a route that cannot key reads as unkeyed";
  EXPECT_FALSE((*router)->Describe(kControl).answers);
  ASSERT_EQ(router->lines.size(), 1u);
  // One log line says why the port is absent and how it will behave.
  EXPECT_THAT(router->lines[0], HasSubstr("LPT1 (0x0378) is absent (/dev/ttyUSB0 does not exist)"));
  EXPECT_THAT(router->lines[0], HasSubstr("reads as an idle port with PTT off"));

  device->present = true;
  // Once kBackOff has passed, the route looks for the device again, so the key-up below raises
  // RTS.
  router->Pass(LineRouter::kBackOff);
  (*router)->WriteByte(kControl, kKeyed);
  EXPECT_EQ((*router)->ReadByte(kControl), kKeyed);
  EXPECT_EQ(device->calls.back(), "raise RTS");
}

// The drop reads as written, so that the next key-up is sent; the line itself may be keyed,
// and is dropped again at the next access once the adapter is back.
TEST_F(SerialRoute, AdapterFailingWhileKeyedIsSaidToBeLeftKeyedAndIsDroppedOnceItIsBack) {
  Route("serial:/dev/ttyUSB0:RTS");
  (*router)->WriteByte(kControl, kKeyed);
  // From here every device call fails, so the unkeying cannot lower RTS.
  device->failing = true;
  (*router)->WriteByte(kControl, kIdle);
  // The register reads the value that was written, so the program's next key-up is still sent.
  EXPECT_EQ((*router)->ReadByte(kControl), kIdle);
  // Three attempts were made, as kDropAttempts allows. The text of the last error is kept in the
  // log line and in the report's why.
  const std::string leftKeyed =
      "PTT may be left keyed: dropping it through serial /dev/ttyUSB0, PTT on RTS, DTR held low "
      "failed 3 times (lowering RTS of /dev/ttyUSB0 failed (Input/output error))";
  EXPECT_THAT(router->lines.back(), HasSubstr("LPT1 (0x0378): " + leftKeyed));
  const PttLineReport line = (*router)->PttLineState(kControl);
  EXPECT_EQ(line.state, PttLineReport::State::kMayBeKeyed);
  EXPECT_EQ(line.why, leftKeyed);
  // Each attempt after the first opens the device afresh.
  EXPECT_EQ(std::count(device->calls.begin(), device->calls.end(), "open /dev/ttyUSB0"), 3);

  device->failing = false;
  // After kDropRetrySpacing, the next access retries the drop.
  router->Pass(DeviceRoute::kDropRetrySpacing);
  const size_t before = device->calls.size();
  EXPECT_EQ((*router)->ReadByte(kControl), kIdle);
  // The retry reopens the device and runs the whole opening sequence, which ends with DTR low. It
  // then lowers RTS once more as the drop itself.
  EXPECT_THAT(CallsSince(*device, before),
              ElementsAre("open /dev/ttyUSB0", "lower RTS", "take", "lower DTR", "lower RTS"));
  EXPECT_THAT(router->lines.back(),
              HasSubstr("PTT is down again: dropping it through serial /dev/ttyUSB0"));
  EXPECT_EQ((*router)->PttLineState(kControl).state, PttLineReport::State::kDown);
}

// The modem line's level as the driver tells it (TIOCMGET on Linux).
TEST_F(SerialRoute, LineIsReadBackFromTheDevice) {
  Route("serial:/dev/ttyUSB0:DTR");
  (*router)->WriteByte(kControl, kKeyed);
  size_t before = device->calls.size();
  // Asking the state costs one read of the modem lines and moves no line.
  EXPECT_EQ((*router)->PttLineState(kControl).state, PttLineReport::State::kKeyed);
  EXPECT_THAT(CallsSince(*device, before), ElementsAre("read lines"));

  // Clears DTR in the fake's levels, as if another program had dropped it.
  device->high &= ~SerialDevice::kDtr;
  PttLineReport line = (*router)->PttLineState(kControl);
  EXPECT_EQ(line.state, PttLineReport::State::kDown);
  EXPECT_EQ(line.why, "dropped by another program");
  before = device->calls.size();
  (*router)->WriteByte(kControl, kIdle);
  EXPECT_THAT(CallsSince(*device, before), ElementsAre("lower DTR")) << "dropped all the same";

  // The driver cannot report levels, so the state falls back to what the route last set.
  device->answersReads = false;
  (*router)->WriteByte(kControl, kKeyed);
  EXPECT_EQ((*router)->PttLineState(kControl).state, PttLineReport::State::kKeyed)
      << "a driver that cannot say leaves the line as it was set";
  device->answersReads = true;
  // Reads are answered but fail, so the state is uncertain and why carries the read error.
  device->failing = true;
  line = (*router)->PttLineState(kControl);
  EXPECT_EQ(line.state, PttLineReport::State::kMayBeKeyed);
  EXPECT_EQ(line.why, "reading the modem lines of /dev/ttyUSB0 failed (Input/output error)");
}

TEST_F(SerialRoute, KeyingThatFailsReadsBackUnkeyedAndIsUnkeyedAtOnce) {
  Route("serial:/dev/ttyUSB0:RTS");
  (*router)->ReadByte(kControl);
  device->failing = true;
  const size_t before = device->calls.size();
  (*router)->WriteByte(kControl, kKeyed);
  EXPECT_EQ((*router)->ReadByte(kControl), kIdle);
  // The line's own unkeying, then the route's drop with its three attempts: every one failed,
  // so the raise may have reached the line.
  std::vector<std::string> expected = {"raise RTS", "close"};
  for (int unkeying = 0; unkeying < 1 + DeviceRoute::kDropAttempts; ++unkeying) {
    expected.insert(expected.end(), {"open /dev/ttyUSB0", "lower RTS", "close"});
  }
  EXPECT_THAT(CallsSince(*device, before), ElementsAreArray(expected));
  // The log names the value written and the route it went through.
  EXPECT_THAT(router->lines.back(),
              HasSubstr("writing 0xCF to the control register through serial /dev/ttyUSB0"));
  EXPECT_THAT(router->lines.back(), HasSubstr("PTT may be left keyed"));
}

TEST_F(SerialRoute, UnloadingWhileKeyedUnkeysBeforeClosing) {
  Route("serial:/dev/ttyUSB0:DTR");
  (*router)->WriteByte(kControl, kKeyed);
  const size_t keyed = device->calls.size();
  // DTR is still keyed at unload, so it is lowered before the device is closed.
  router->Drop();
  EXPECT_THAT(CallsSince(*device, keyed), ElementsAre("lower DTR", "close"));
}

// Same shape as SerialRoute, but each line is a Cm108PttLine over a fake HID device.
class Cm108Route : public ::testing::Test {
 protected:
  void Route(const std::string& line) {
    router = std::make_unique<LineRouter>("LPT1=" + line, [this](const RouteSpec& route) {
      return std::make_unique<Cm108PttLine>(route, device);
    });
  }

  std::shared_ptr<FakeHidDevice> device = std::make_shared<FakeHidDevice>();
  std::unique_ptr<LineRouter> router;
};

// The report: number 0, "write GPIO", the pin's level, the pin as the one output, 0.
TEST_F(Cm108Route, OpensLowThenSendsTheGpioReportForKeyAndUnkey) {
  // No pin is named, so GPIO 3 is used. Its bit is 0x04, by the rule that pin n gives 1 << (n-1).
  Route("cm108:/dev/hidraw1");
  (*router)->WriteByte(kControl, kKeyed);
  (*router)->WriteByte(kControl, kIdle);
  router->Drop();
  // Opening writes the pin low first. Keying sets byte 2 to 04, unkeying clears it again, and Drop
  // closes the device.
  EXPECT_THAT(device->calls, ElementsAre("open /dev/hidraw1", "write 00 00 00 04 00",
                                         "write 00 00 04 04 00", "write 00 00 00 04 00", "close"));
}

// Byte 3 always holds the pin's bit as the one output. Byte 2 holds the same bit only when the pin
// is high: pin 1 gives 0x01, pin 8 gives 0x80.
TEST(Cm108Report, EachPinHasItsOwnBit) {
  EXPECT_THAT(Cm108PttLine::Report(1, true), ElementsAre(0x00, 0x00, 0x01, 0x01, 0x00));
  EXPECT_THAT(Cm108PttLine::Report(8, true), ElementsAre(0x00, 0x00, 0x80, 0x80, 0x00));
  EXPECT_THAT(Cm108PttLine::Report(8, false), ElementsAre(0x00, 0x00, 0x00, 0x80, 0x00));
}

TEST_F(Cm108Route, MissingInterfaceIsAbsentAndSaysWhy) {
  device->present = false;
  // ":2" selects GPIO 2, but with no device node nothing is written.
  Route("cm108:/dev/hidraw1:2");
  (*router)->WriteByte(kControl, kKeyed);
  EXPECT_EQ((*router)->ReadByte(kControl), kIdle);
  EXPECT_EQ((*router)->Describe(kControl).text, "absent: /dev/hidraw1 does not exist");
}

// cm108:/dev/null took the report and was listed as reached and "keyed".
TEST_F(Cm108Route, DeviceThatIsNoCm108IsAbsentAndNothingIsWrittenToIt) {
  // A node that opens but is refused, either because it is not hidraw or because its vendor is not
  // 0d8c.
  struct Case {
    const char* what;
    bool hid;
    uint16_t vendor;
    const char* reason;
  };
  for (const Case& c : {Case{"a regular file or /dev/null", false, 0, "it is no hidraw device"},
                        Case{"a keyboard", true, 0x046D,
                             "its USB id is 046d:000c, not of C-Media's vendor 0d8c"}}) {
    SCOPED_TRACE(c.what);
    // A fresh fake for each case; Route then rebuilds the router over it.
    device = std::make_shared<FakeHidDevice>();
    device->hid = c.hid;
    device->vendor = c.vendor;
    Route("cm108:/dev/hidraw1");
    (*router)->WriteByte(kControl, kKeyed);
    const RouteDescription route = (*router)->Describe(kControl);
    EXPECT_FALSE(route.answers);
    EXPECT_EQ(route.text,
              std::string("absent: /dev/hidraw1 is no CM108-family interface: ") + c.reason);
    // Only open and close reach the device, so the check is made before any report is written.
    EXPECT_THAT(device->calls, Each(AnyOf("open /dev/hidraw1", "close")));
  }
}

TEST_F(Cm108Route, InterfaceFailingMidMessageIsReportedAndMayBeKeyed) {
  Route("cm108:/dev/hidraw1");
  (*router)->WriteByte(kControl, kKeyed);
  // The unkeying that follows fails on every one of its three attempts.
  device->failing = true;
  (*router)->WriteByte(kControl, kIdle);
  const std::string leftKeyed =
      "PTT may be left keyed: dropping it through cm108 /dev/hidraw1, PTT on GPIO 3 failed 3 "
      "times (setting GPIO 3 low through /dev/hidraw1 failed (Input/output error))";
  EXPECT_THAT(router->lines.back(), HasSubstr(leftKeyed));
  const PttLineReport line = (*router)->PttLineState(kControl);
  // The chip's GPIO level cannot be read back, so the uncertain state stays.
  EXPECT_EQ(line.state, PttLineReport::State::kMayBeKeyed) << "the chip cannot be asked";
  EXPECT_EQ(line.why, leftKeyed);
}

}  // namespace
