#pragma once

#include <memory>
#include <string>

#include "portlib/PttLine.h"
#include "portlib/RouteSpec.h"
#include "portlib/SerialDevice.h"

// PTT on a modem line (RTS or DTR) of a serial device, the other line held low or high.
// Opening a serial device raises both lines on Linux (and on many Windows drivers), which
// would key the radio: the PTT line is lowered first, the moment the device is open. The line
// is read back from the open device; a closed one is not asked, since opening it again would
// raise its lines for a moment.
class SerialPttLine : public PttLine {
 public:
  SerialPttLine(const RouteSpec& route, std::shared_ptr<SerialDevice> device);
  ~SerialPttLine() override { Close(); }
  SerialPttLine(const SerialPttLine&) = delete;
  SerialPttLine& operator=(const SerialPttLine&) = delete;

  std::string Way() const override;
  bool Open(std::string& why) override;
  bool Set(bool keyed, std::string& why) override;
  Reading ReadBack(std::string& why) override;
  void Close() override;
  FatalDrop DropOnDeath() const override;

 private:
  std::string LineName(unsigned line) const;
  bool Fail(const std::string& what, const std::string& why, std::string& out);

  std::string path_;
  unsigned ptt_;
  unsigned other_;
  bool otherHigh_;
  std::shared_ptr<SerialDevice> device_;
  bool open_ = false;
  SerialDevice::Handle handle_ = 0;
};
