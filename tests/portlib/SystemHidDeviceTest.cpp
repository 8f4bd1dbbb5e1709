// Linux's hidraw calls on nodes that are no HID device: each opens for writing, and none gives
// a USB identity, so a cm108 route named after one never takes it for an interface.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "portlib/posix/HidrawFinder.h"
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

// The kernel's folders for two interfaces on a hub at port 2 of bus 1 and one at port 1,
// numbered in plugging order.
class HidrawAtUsbPort : public ::testing::Test {
 protected:
  void SetUp() override {
    Plug("hidraw0", "usb1/1-2/1-2.4/1-2.4:1.3/0003:0D8C:013C.0002");
    Plug("hidraw1", "usb1/1-1/1-1:1.3/0003:0D8C:000C.0003");
    Plug("hidraw2", "usb1/1-2/1-2.1/1-2.1:1.0/0003:046D:C31C.0001");
    Plug("hidraw3", "usb1/1-2/1-2.1/1-2.1:1.1/0003:046D:C31C.0004");
  }

  void Plug(const std::string& node, const std::string& device) {
    namespace fs = std::filesystem;
    const fs::path folder = folder_.Path() + "sys/devices/pci0000:00/0000:00:14.0/" + device;
    fs::create_directories(folder / "hidraw" / node);
    fs::create_directories(folder_.Path() + "sys/class/hidraw");
    fs::create_symlink(folder / "hidraw" / node, folder_.Path() + "sys/class/hidraw/" + node);
    fs::create_symlink(folder, folder / "hidraw" / node / "device");
  }

  TempFolder folder_;
};

TEST_F(HidrawAtUsbPort, FindsTheOneDeviceAtThePortWhateverItsNumber) {
  struct Case {
    const char* port;
    const char* node;  // empty: none found
    const char* why;
  };
  for (const Case& c :
       {Case{"1-1", "hidraw1", ""}, Case{"1-2.4", "hidraw0", ""},
        Case{"1-2", "", "no HID device is plugged in at USB port 1-2"},
        Case{"1-3", "", "no HID device is plugged in at USB port 1-3"},
        Case{"1-2.1", "", "several HID devices are plugged in at USB port 1-2.1"}}) {
    SCOPED_TRACE(c.port);
    std::string node;
    std::string why;
    const bool found = HidrawFinder(folder_.Path()).NodeAtUsbPort(c.port, node, why);
    EXPECT_EQ(found, *c.node != '\0');
    if (found) {
      EXPECT_EQ(node, folder_.Path() + "dev/" + c.node);
    } else {
      EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
    }
  }
}

TEST_F(HidrawAtUsbPort, DeviceNamedByItsPortIsOpenedThroughItsNode) {
  SystemHidDevice device(folder_.Path());
  HidDevice::Handle handle = 0;
  std::string why;
  EXPECT_FALSE(device.Open("usb-1-1", handle, why));
  EXPECT_EQ(why.rfind(folder_.Path() + "dev/hidraw1", 0), 0u) << why;
  EXPECT_FALSE(device.Open("usb-1-5", handle, why));
  EXPECT_EQ(why.rfind("no HID device is plugged in at USB port 1-5", 0), 0u) << why;
}

}  // namespace
