// Linux's hidraw calls on nodes that are no HID device: each opens for writing, and none gives
// a USB identity, so a cm108 route named after one never takes it for an interface.
#include <gtest/gtest.h>

#include <fstream>

#include "portlib/posix/SystemHidDevice.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(SystemHidDevice, NodeThatIsNoHidDeviceGivesNoIdentity) {
  TempFolder folder;
  const std::string file = folder.Path() + "hidraw0";
  std::ofstream(file) << "";
  for (const std::string& path : {std::string("/dev/null"), file}) {
    SCOPED_TRACE(path);
    SystemHidDevice device;
    HidDevice::Handle handle = 0;
    std::string why;
    ASSERT_TRUE(device.Open(path, handle, why)) << why;
    uint16_t vendor = 0;
    uint16_t product = 0;
    EXPECT_FALSE(device.Identify(handle, vendor, product, why));
    EXPECT_EQ(why, "it is no hidraw device");
    device.Close(handle);
  }
}

}  // namespace
