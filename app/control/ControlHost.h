#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "keying/KeyingOutcome.h"

// What the window is doing, as a request for the status sees it.
struct ControlStatus {
  bool onTheAir = false;  // a message is in its delay or its sound
  bool keyed = false;     // the PTT line may be up
  int slot = -1;          // the slot on the air, -1 for a file of its own
  std::string file{};     // the file on the air
  std::string port{};     // the port named in the settings
  std::string route{};    // how the port reaches the transmitter
};

// The main window as the control server drives it: every request reaches it as the
// operator's input would, on the GUI thread, so a test puts a substitute in its place.
// Calls may come from any thread; the handlers given are called on the GUI thread.
class ControlHost {
 public:
  using PlayId = uint64_t;

  virtual ~ControlHost() = default;

  // Plays a slot as its F-key does, or a file of its own with the window's PTT settings, in
  // the operator's input's turn. done hears the outcome once, when the line has dropped:
  // Stopped for a request that was dropped before it played (by Escape, or the application's
  // end).
  virtual PlayId Play(int slot, KeyingOutcomeHandler done) = 0;
  virtual PlayId PlayFile(const std::string& path, KeyingOutcomeHandler done) = 0;
  // Stops that message as Escape does once it is on the air; before, it only drops it.
  virtual void StopPlay(PlayId id) = 0;
  // What Escape does, whatever is on the air.
  virtual void StopAsEscape() = 0;
  // Reads the settings again, in the operator's input's turn; done hears why it failed, or an
  // empty text.
  virtual void Reload(std::function<void(const std::string& failure)> done) = 0;

  virtual ControlStatus Status() const = 0;
  // The gap between the repeats of a message, when the request names none.
  virtual int RepeatGapMilliseconds() const = 0;
  // Called on the GUI thread whenever the operator presses a key or clicks in the window.
  virtual void SetOperatorInputHandler(std::function<void()> handler) = 0;
};
