#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "core/PttLineState.h"
#include "keying/KeyedLineGuard.h"

// Asks the port, a few times a second on a thread of its own, whether a line that the program
// keyed is still keyed: the library may drop it at its transmit limit, another program on a
// shared daemon may, an adapter may be pulled. The first answer other than keyed (down, or
// cannot tell) ends the watch and is told to lost, on the watch's thread; Lost keeps it.
// The thread lives only as long as the watch, so nothing wakes while no message is keyed.
class PttLineWatch {
 public:
  static constexpr std::chrono::milliseconds kPeriod{250};

  PttLineWatch(KeyedLineGuard& line, uint16_t controlRegister, std::function<void()> lost,
               std::chrono::milliseconds period = kPeriod);
  // Stops the watch; an answer on its way is awaited.
  ~PttLineWatch() { Stop(); }
  PttLineWatch(const PttLineWatch&) = delete;
  PttLineWatch& operator=(const PttLineWatch&) = delete;

  // Asks the watch to end without waiting for it: an answer that comes after this counts for
  // nothing, so the line can be released at once, before Stop.
  void StopSoon() { thread_.request_stop(); }
  void Stop();
  // What the port said when the line was found lost; nullopt while it is keyed as far as the
  // watch knows.
  std::optional<PttLineState> Lost() const;

 private:
  void Watch(std::stop_token stop);
  std::optional<PttLineState> Ask();

  KeyedLineGuard& line_;
  const uint16_t controlRegister_;
  const std::function<void()> lostHeard_;
  const std::chrono::milliseconds period_;
  mutable std::mutex mutex_;
  std::optional<PttLineState> lost_;  // under the lock
  std::jthread thread_;               // last: it runs on everything above
};
