#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "core/PttLineState.h"
#include "keying/PortAccess.h"

// Knows whether the PTT line may be keyed, so that it can be dropped however the program ends:
// at shut-down, or when the process is asked to end while a message is keyed. Every port access
// of the keying sequence goes through here, and each change of the line is one operation under
// the lock, so that a drop from another thread comes before or after it, never inside it.
class KeyedLineGuard {
 public:
  explicit KeyedLineGuard(PortAccess& port) : port_(port) {}

  uint8_t Read(uint16_t port);
  // What the port says of the line now, nullopt where it cannot say; raises when the port
  // fails.
  std::optional<PttLineState> ReadLine(uint16_t controlRegister);

  // Sets the PTT bit of the control register unless it is set already, then, where the port
  // can say, confirms that the line keyed: the bit alone proves nothing (an absent port reads
  // all ones, a route may drop the write). From here the line may be keyed until Release; a
  // failed port access raises, and only a failed write leaves the line counted as keyed (the
  // write may have reached the port). A line not confirmed raises EPttLineNotKeyed and stays
  // counted as keyed, for the drop that must follow.
  void KeyUp(uint16_t controlRegister);
  // The last key-up was confirmed by the port, which can therefore be asked again.
  bool LineConfirmed() const { return lineConfirmed_; }
  // Clears the PTT bit unless it is clear already; raises when the port fails. Where the port
  // can say, a line that it reads still keyed, or cannot tell, raises EPttLineMayBeKeyed and
  // stays counted as keyed.
  void Release(uint16_t controlRegister);
  bool Keyed() const { return keyed_; }

  // While a keying sequence runs, the GUI thread cannot take a request to end. Once the end
  // has been asked for no sequence begins: not even one for a key held back while the last
  // message played, which the GUI thread would otherwise still hand over.
  bool BeginSequence();
  void EndSequence() { busy_ = false; }
  bool Busy() const { return busy_; }
  // A request to end, on any thread. True when a sequence is running, which the GUI thread
  // will not leave in time: the caller then drops the line and ends the process itself.
  bool RequestEnd();

  // Clears the PTT bit if the line may be keyed. Never raises: it runs on the way out. Keeps
  // the lock until the process ends when told to, so that nothing keys the line again; what
  // must still be put back before the quick exit (the driver service) is put back under it,
  // once the line is down, and whatever it raises is dropped.
  void DropLine() noexcept;
  [[noreturn]] void DropLineAndExit(int exitCode,
                                    const std::function<void()>& thenPutBack = {}) noexcept;

 private:
  void ChangePttBit(uint16_t controlRegister, bool keyed, bool& writing);
  void ClearPttBit() noexcept;

  PortAccess& port_;
  std::mutex mutex_;
  std::atomic<bool> keyed_{false};
  std::atomic<bool> busy_{false};
  std::atomic<bool> lineConfirmed_{false};
  bool endRequested_ = false;  // under the lock
  std::atomic<uint16_t> controlRegister_{0};
};
