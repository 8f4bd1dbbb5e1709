#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "portlib/HidDevice.h"
#include "portlib/PttLine.h"
#include "portlib/RouteSpec.h"

// PTT on a GPIO pin of a CM108-family USB audio interface (CM108, CM119, and the clones in
// most USB sound-card interfaces for radios). The chip sets its GPIO pins from a four-byte
// HID output report, sent as five bytes with report number 0 first:
//
//   byte  value
//   ----  -----------------------------------------------------------------------
//   0     0x00, the report number (the chip has numbered no reports)
//   1     0x00: bits 7 and 6 clear select "write GPIO" (the chip's HID_OR0)
//   2     the level of each pin, bit N-1 for pin N (HID_OR1)
//   3     the direction of each pin, bit N-1 set for an output (HID_OR2)
//   4     0x00 (HID_OR3, unused for GPIO)
//
// Only the PTT pin is made an output; the others stay inputs. The CM108 has pins 1 to 4, the
// CM119 up to 8; interfaces wire PTT to pin 3 most often. A pin is low from power-up, and the
// route writes it low again when it opens the device. A device that is not of C-Media's vendor
// (a regular file, /dev/null, another HID device) is refused at the open: writing the report to
// it would key nothing while seeming to.
class Cm108PttLine : public PttLine {
 public:
  Cm108PttLine(const RouteSpec& route, std::shared_ptr<HidDevice> device);
  ~Cm108PttLine() override { Close(); }
  Cm108PttLine(const Cm108PttLine&) = delete;
  Cm108PttLine& operator=(const Cm108PttLine&) = delete;

  std::string Way() const override;
  bool Open(std::string& why) override;
  bool Set(bool keyed, std::string& why) override;
  void Close() override;
  FatalDrop DropOnDeath() const override;

  // The report that drives the pin high (keyed) or low.
  static std::vector<uint8_t> Report(int pin, bool keyed);
  // C-Media's USB vendor id, which every chip of the family reports.
  static constexpr uint16_t kCmediaVendor = 0x0D8C;

 private:
  bool Send(bool keyed, std::string& why);
  bool IsOfTheFamily(std::string& why);

  std::string path_;
  int pin_;
  std::shared_ptr<HidDevice> device_;
  bool open_ = false;
  HidDevice::Handle handle_ = 0;
};
