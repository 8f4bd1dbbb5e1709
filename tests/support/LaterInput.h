#pragma once

#include <cstdint>
#include <memory>

class TControl;
class TForm;

// Input the operator makes while the GUI thread is busy, a message playing, say: noted on the
// GUI thread, sent from any thread (the playback's), and taken by the GUI thread once it reads
// its input again. qt/LaterInput.cpp posts Qt events, win32/LaterInput.cpp window messages.
class LaterInput {
 public:
  LaterInput();
  ~LaterInput();
  LaterInput(const LaterInput&) = delete;
  LaterInput& operator=(const LaterInput&) = delete;

  // A key pressed and released where the keyboard focus is now.
  void Key(uint16_t key);
  // A click with the left mouse button in the middle of the control.
  void Click(const TControl& control);
  // The form's close box, as the window system reports it.
  void CloseBox(const TForm& form);
  // Sends what was noted, in order, and forgets it; safe from any thread.
  void Send();
  // The same from a thread other than the GUI thread, then waits until the GUI thread has taken
  // all of it (held it, or acted on it); false when it has not within ten seconds, as when it
  // is blocked.
  bool SendAndAwaitTaken();

 private:
  struct Events;
  std::unique_ptr<Events> events_;
};
