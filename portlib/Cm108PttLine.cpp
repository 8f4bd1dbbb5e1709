/*
 * Drives one GPIO pin through a shared HidDevice. Open opens the node, refuses devices not of
 * C-Media's vendor and writes the pin low. Set opens on demand, then sends the keyed or unkeyed
 * report. A failed write closes the device, so the next Set reopens it.
 */
#include "portlib/Cm108PttLine.h"

#include <cstdio>

Cm108PttLine::Cm108PttLine(const RouteSpec& route, std::shared_ptr<HidDevice> device)
    : path_(route.device), pin_(route.gpioPin), device_(std::move(device)) {}

std::string Cm108PttLine::Way() const {
  return "cm108 " + path_ + ", PTT on GPIO " + std::to_string(pin_);
}

// open_ is set before the first Send, so that a failed Send's Close really closes the handle.
bool Cm108PttLine::Open(std::string& why) {
  if (open_) return true;
  if (!device_->Open(path_, handle_, why)) return false;
  if (!IsOfTheFamily(why)) {
    device_->Close(handle_);
    return false;
  }
  open_ = true;
  return Send(false, why);
}

// Short-circuits, so nothing is sent when the open fails. An already open line skips straight to
// Send.
bool Cm108PttLine::Set(bool keyed, std::string& why) { return Open(why) && Send(keyed, why); }

void Cm108PttLine::Close() {
  if (!open_) return;
  open_ = false;
  device_->Close(handle_);
}

// A closed line has nothing to drop and gives an empty FatalDrop. An open one gives a drop that
// writes the unkeyed report.
FatalDrop Cm108PttLine::DropOnDeath() const {
  return open_ ? device_->WriteOnDeath(handle_, Report(pin_, false)) : FatalDrop{};
}

std::vector<uint8_t> Cm108PttLine::Report(int pin, bool keyed) {
  // Pin 3 gives mask 0x04: keyed {0,0,0x04,0x04,0}, unkeyed {0,0,0,0x04,0}. The direction byte
  // keeps the pin an output either way.
  const auto mask = static_cast<uint8_t>(1u << (pin - 1));
  return {0x00, 0x00, static_cast<uint8_t>(keyed ? mask : 0), mask, 0x00};
}

bool Cm108PttLine::IsOfTheFamily(std::string& why) {
  uint16_t vendor = 0;
  uint16_t product = 0;
  std::string failure;
  if (!device_->Identify(handle_, vendor, product, failure)) {
    why = path_ + " is no CM108-family interface: " + failure;
    return false;
  }
  // Only the vendor is checked, so any product id of that vendor is accepted.
  if (vendor == kCmediaVendor) return true;
  char identity[32];
  std::snprintf(identity, sizeof identity, "%04x:%04x", static_cast<unsigned>(vendor),
                static_cast<unsigned>(product));
  why = path_ + " is no CM108-family interface: its USB id is " + identity +
        ", not of C-Media's vendor 0d8c";
  return false;
}

bool Cm108PttLine::Send(bool keyed, std::string& why) {
  std::string failure;
  if (device_->Write(handle_, Report(pin_, keyed), failure)) return true;
  why = std::string("setting GPIO ") + std::to_string(pin_) + (keyed ? " high" : " low") +
        " through " + path_ + " failed (" + failure + ")";
  // A device that failed (an interface pulled out) is opened afresh by the next call.
  Close();
  return false;
}
