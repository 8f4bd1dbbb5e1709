#pragma once

#include <string>

// The hidraw node of the USB device plugged in at a port, read from the files the kernel keeps
// under a root folder: sys/class/hidraw/hidrawN/device links to the HID device's folder, which
// lies in the folder of the USB interface it belongs to ("1-2:1.3": bus 1, port 2, then
// configuration 1, interface 3; "1-2.4:1.3" for port 4 of a hub on port 2). The node's number
// follows plugging order; the port does not, so a route named by the port finds its interface
// again after a replug.
class HidrawFinder {
 public:
  // root: "/" for the running system, or a folder laid out like it.
  explicit HidrawFinder(std::string root);

  // The node (root + "dev/hidrawN") of the one HID device plugged in at port ("1-2"); false,
  // with why, when none is or several are.
  bool NodeAtUsbPort(const std::string& port, std::string& node, std::string& why) const;

 private:
  std::string root_;
};
