#pragma once

#include <string>

#include "portlib/FatalDrop.h"

// A device that carries nothing but the PTT bit: a serial modem line, a USB interface's GPIO
// pin, a radio's CAT PTT. Every call returns within about a second; a call that fails says why
// in the device's words, and a device lost since (a cable pulled, a daemon restarted) is opened
// again by the next call.
class PttLine {
 public:
  virtual ~PttLine() = default;

  // How the line is reached, for messages: "serial /dev/ttyUSB0, PTT on RTS, DTR held low".
  virtual std::string Way() const = 0;
  // Opens the device with PTT off; it must not key the radio on the way.
  virtual bool Open(std::string& why) = 0;
  virtual bool Set(bool keyed, std::string& why) = 0;
  // What the device says of its line when asked: down, keyed, or the question failed (why says
  // how); a device that cannot be asked is never asked, and the route holds to what it last set.
  enum class Reading { kDown, kKeyed, kFailed, kCannotAsk };
  virtual Reading ReadBack(std::string& why) {
    (void)why;
    return Reading::kCannotAsk;
  }
  // Whatever keying the device carries becomes this line's to drop: the line is taken over
  // from a process that died with it keyed. Only a device that other programs share keeps
  // track of whose keying it carries.
  virtual void TakeOver() {}
  // Lets the device go; no call follows.
  virtual void Close() = 0;

  // How a dying process drops the line as it is open now; none while it is closed.
  virtual FatalDrop DropOnDeath() const { return {}; }
};
