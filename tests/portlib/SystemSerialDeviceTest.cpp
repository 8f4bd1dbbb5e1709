// Linux's serial calls on devices this machine has: none of them is a serial line with modem
// lines, and each is turned away with the reason before anything is keyed.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "portlib/SystemSerialDevice.h"

using ::testing::HasSubstr;

namespace {

TEST(SystemSerialDevice, MissingDeviceAndAFileThatIsNoTtyAreTurnedAwayWithTheReason) {
  SystemSerialDevice device;
  SerialDevice::Handle handle = 0;
  std::string why;
  EXPECT_FALSE(device.Open("/dev/ttyUSB-none", handle, why));
  EXPECT_EQ(why, "/dev/ttyUSB-none does not exist (is the interface plugged in?)");
  ASSERT_TRUE(device.Open("/dev/null", handle, why)) << why;
  EXPECT_FALSE(device.Lower(handle, SerialDevice::kRts, why));
  EXPECT_THAT(why, HasSubstr("the device has no modem lines"));
  EXPECT_FALSE(device.Take(handle, "/dev/null", why));
  EXPECT_THAT(why, HasSubstr("/dev/null is not a serial device"));
  device.Close(handle);
}

// A pseudo-terminal is a tty without modem lines: it opens, and its lines refuse.
TEST(SystemSerialDevice, TtyWithoutModemLinesOpensAndRefusesTheLines) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  SystemSerialDevice device;
  SerialDevice::Handle handle = 0;
  std::string why;
  ASSERT_TRUE(device.Open(::ptsname(master), handle, why)) << why;
  ASSERT_TRUE(device.Take(handle, ::ptsname(master), why)) << why;
  EXPECT_FALSE(device.Lower(handle, SerialDevice::kRts, why));
  EXPECT_THAT(why, HasSubstr("the device has no modem lines"));
  device.Close(handle);
  ::close(master);
}

}  // namespace
