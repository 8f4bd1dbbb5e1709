/*
 * Keys a radio by raising or lowering one modem line of a serial device, through the SerialDevice
 * seam. Open lowers the PTT line right after the device opens, then takes the device and sets the
 * other line; Set opens the device when needed and then moves the PTT line. Every failure closes
 * the device, so the next Set opens it afresh.
 */
#include "portlib/SerialPttLine.h"

SerialPttLine::SerialPttLine(const RouteSpec& route, std::shared_ptr<SerialDevice> device)
    : path_(route.device),
      ptt_(route.pttLine == RouteSpec::ModemLine::kRts ? SerialDevice::kRts : SerialDevice::kDtr),
      other_(ptt_ == SerialDevice::kRts ? SerialDevice::kDtr : SerialDevice::kRts),
      otherHigh_(route.otherLineHigh),
      device_(std::move(device)) {}

std::string SerialPttLine::Way() const {
  return "serial " + path_ + ", PTT on " + LineName(ptt_) + ", " + LineName(other_) + " held " +
         (otherHigh_ ? "high" : "low");
}

bool SerialPttLine::Open(std::string& why) {
  if (open_) return true;
  if (!device_->Open(path_, handle_, why)) return false;
  // Set before the first Lower, so that a failure there closes the handle just opened when it goes
  // through Fail.
  open_ = true;
  // The open raised both lines: the PTT line comes down before anything else is asked of the
  // device, so that the radio sees as short a pulse as the system allows.
  std::string failure;
  if (!device_->Lower(handle_, ptt_, failure)) {
    return Fail("lowering " + LineName(ptt_), failure, why);
  }
  // Take words its own why, so it is not wrapped by Fail; the device is closed all the same.
  if (!device_->Take(handle_, path_, why)) {
    Close();
    return false;
  }
  const bool held = otherHigh_ ? device_->Raise(handle_, other_, failure)
                               : device_->Lower(handle_, other_, failure);
  if (!held) {
    return Fail(std::string(otherHigh_ ? "raising " : "lowering ") + LineName(other_), failure,
                why);
  }
  return true;
}

bool SerialPttLine::Set(bool keyed, std::string& why) {
  if (!Open(why)) return false;
  std::string failure;
  const bool done =
      keyed ? device_->Raise(handle_, ptt_, failure) : device_->Lower(handle_, ptt_, failure);
  if (done) return true;
  // A device that failed (an adapter pulled out) is opened afresh by the next call.
  return Fail(std::string(keyed ? "raising " : "lowering ") + LineName(ptt_), failure, why);
}

PttLine::Reading SerialPttLine::ReadBack(std::string& why) {
  if (!open_) return Reading::kCannotAsk;
  unsigned high = 0;
  std::string failure;
  switch (device_->ReadLines(handle_, high, failure)) {
    case SerialDevice::Query::kAnswered:
      // Only the PTT line's bit of the driver's mask is tested; the other line's state does not
      // change the reading.
      return (high & ptt_) != 0 ? Reading::kKeyed : Reading::kDown;
    case SerialDevice::Query::kCannotAsk:
      return Reading::kCannotAsk;
    case SerialDevice::Query::kFailed:
      break;
  }
  Fail("reading the modem lines", failure, why);
  return Reading::kFailed;
}

FatalDrop SerialPttLine::DropOnDeath() const {
  // With no device open there is nothing to lower, so an empty FatalDrop is returned.
  return open_ ? device_->LowerOnDeath(handle_, ptt_) : FatalDrop{};
}

void SerialPttLine::Close() {
  if (!open_) return;
  // Cleared first, so a second call does nothing, as when the destructor runs after a Fail.
  open_ = false;
  device_->Close(handle_);
}

std::string SerialPttLine::LineName(unsigned line) const {
  return line == SerialDevice::kRts ? "RTS" : "DTR";
}

bool SerialPttLine::Fail(const std::string& what, const std::string& why, std::string& out) {
  out = what + " of " + path_ + " failed (" + why + ")";
  Close();
  return false;
}
