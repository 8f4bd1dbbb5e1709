/*
 * Finds the hidraw node of the one HID device at a USB port. It lists root's sys/class/hidraw,
 * resolves each entry's device link to its real folder, and keeps the entries whose path has a
 * component naming an interface at that port. Exactly one match gives root + "dev/" + its name;
 * none or several give a reason instead.
 */
#include "portlib/posix/HidrawFinder.h"

#include <filesystem>
#include <vector>

namespace {

// The device's folder lies in that of an interface of the device at the port: a component
// "PORT:CONFIGURATION.INTERFACE". Devices behind a hub on the port have longer port names.
bool LiesAtPort(const std::filesystem::path& device, const std::string& port) {
  for (const std::filesystem::path& component : device) {
    const std::string name = component.string();
    // Port "1-2" matches "1-2:1.3" but not "1-2.4:1.3" or "1-20:1.0", since the character after
    // the prefix must be ':'. This keeps a hub's devices and other ports apart.
    if (name.size() > port.size() && name.compare(0, port.size(), port) == 0 &&
        name[port.size()] == ':') {
      return true;
    }
  }
  return false;
}

}  // namespace

HidrawFinder::HidrawFinder(std::string root) : root_(std::move(root)) {
  if (root_.empty() || root_.back() != '/') root_ += '/';
}

bool HidrawFinder::NodeAtUsbPort(const std::string& port, std::string& node,
                                 std::string& why) const {
  std::vector<std::string> found;
  std::error_code error;
  const std::filesystem::path folder = root_ + "sys/class/hidraw";
  // A missing or unreadable folder, or an error partway through the listing, ends the loop, and
  // what was found so far stands.
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    std::error_code unresolved;
    const std::filesystem::path device =
        std::filesystem::canonical(entry->path() / "device", unresolved);
    if (!unresolved && LiesAtPort(device, port)) found.push_back(entry->path().filename());
  }
  if (found.size() == 1) {
    node = root_ + "dev/" + found.front();
    return true;
  }
  if (found.empty()) {
    why = "no HID device is plugged in at USB port " + port +
          " (is the interface plugged in? /sys/class/hidraw/*/device shows where each is)";
    return false;
  }
  why = "several HID devices are plugged in at USB port " + port + ":";
  for (const std::string& name : found) why += " " + name;
  return false;
}
