#include "keying/KeyingSequence.h"

#include <cstdio>
#include <exception>

#include "core/PttBit.h"

namespace {

// Marks the sequence busy for as long as it runs, whichever way it ends; none begins once the
// program is ending.
class BusyScope {
 public:
  explicit BusyScope(KeyedLineGuard& line) : line_(line), begun_(line.BeginSequence()) {}
  ~BusyScope() {
    if (begun_) line_.EndSequence();
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
  bool Begun() const { return begun_; }

 private:
  KeyedLineGuard& line_;
  const bool begun_;
};

// "0x037A", as the port library names its registers.
std::string RegisterName(uint16_t port) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", port);
  return text;
}

void Tell(const KeyingOutcomeHandler& told, KeyingOutcome outcome) {
  if (told) told(outcome);
}

}  // namespace

KeyingOutcome KeyingSequence::Run(const std::string& path, const PTT& ptt, uint16_t portAddress,
                                  const KeyingOutcomeHandler& told) {
  BusyScope busy(line_);
  if (!busy.Begun()) {
    Tell(told, KeyingOutcome::Stopped);
    return KeyingOutcome::Stopped;
  }
  const bool keyingWanted = ptt.Enabled && portAddress != 0;
  const auto controlRegister = static_cast<uint16_t>(portAddress + kControlRegisterOffset);
  if (keyingWanted && !KeyUp(controlRegister, ptt.Delay, told)) return KeyingOutcome::NotKeyed;
  const bool played = PlayUnlessStopped(path);
  // Whatever the player said of a sound it cut off, the operator stopped it.
  const bool stopped = Stopped();
  // The line drops before a failed playback is reported: the box waits for the operator, and
  // the transmitter must not stay keyed without a message meanwhile.
  try {
    if (keyingWanted) Release(controlRegister);
  } catch (...) {
    Tell(told, KeyingOutcome::NotReleased);
    if (!played) ReportPlaybackFailure(path);
    throw;
  }
  const KeyingOutcome outcome = !played   ? KeyingOutcome::NotPlayed
                                : stopped ? KeyingOutcome::Stopped
                                          : KeyingOutcome::Played;
  Tell(told, outcome);
  if (!played) ReportPlaybackFailure(path);
  return outcome;
}

// Returns false when the line could not be keyed; the operator has been told. A write that
// failed may still have reached the port: the line is dropped again before the box waits for
// the operator.
bool KeyingSequence::KeyUp(uint16_t controlRegister, int16_t delay,
                           const KeyingOutcomeHandler& told) {
  try {
    KeyUpInWait(controlRegister);
    Delay(static_cast<uint32_t>(delay));
    reasons_.Clear(kKeyingTopic);
    return true;
  } catch (const std::exception& error) {
    line_.DropLine();
    reasons_.Report(kKeyingTopic, "keying: the PTT line at " + RegisterName(controlRegister) +
                                      " could not be raised (" + error.what() +
                                      "); the message was not played");
    Tell(told, KeyingOutcome::NotKeyed);
    dialogs_.ShowMessage(MessageKind::Error, kKeyingFailedMessage);
    return false;
  }
}

// Only the port fails the keying: a delay that cannot be waited for stoppably is slept through.
void KeyingSequence::Delay(uint32_t milliseconds) {
  try {
    waits_.Wait([&](std::stop_token stop) { clock_.Sleep(milliseconds, stop); });
  } catch (const std::exception&) {
    clock_.Sleep(milliseconds);
  }
}

// True when the message was played or stopped; one stopped in its delay is not played at all.
bool KeyingSequence::PlayUnlessStopped(const std::string& path) {
  if (Stopped()) return true;
  // A sound cut off by the stop is not a failure, whatever the device made of the cut.
  return Play(path) || Stopped();
}

bool KeyingSequence::Play(const std::string& path) {
  try {
    bool played = false;
    waits_.Wait([&](std::stop_token stop) { played = sound_.PlaySync(path, stop); });
    if (played) {
      reasons_.Clear(kPlaybackTopic);
    } else {
      playbackFailure_ = sound_.LastFailure();
    }
    return played;
  } catch (const std::exception& error) {
    playbackFailure_ = error.what();
    return false;
  }
}

void KeyingSequence::ReportPlaybackFailure(const std::string& path) {
  const std::string why =
      playbackFailure_.empty() ? "cannot play \"" + path + "\"" : playbackFailure_;
  reasons_.Report(kPlaybackTopic, "playback: " + why);
  dialogs_.ShowMessage(MessageKind::Error, kPlaybackFailedMessage);
}

// Not guarded: a failure to drop the line must reach the operator through the application.
// Made right here, not through a wait: there is nothing left to stop, and handing the write to
// a worker would hold the line up after the last sample by a thread's start, milliseconds on a
// loaded machine.
void KeyingSequence::Release(uint16_t controlRegister) { line_.Release(controlRegister); }

// A route may take seconds to answer the key-up (a daemon that stalls, a name that does not
// resolve): made through the wait, it leaves the windows responsive and Escape seen meanwhile.
// It is not cut short, the line's state must be known when it returns, and a stop seen
// meanwhile counts from then: the line it keyed is dropped again unplayed.
void KeyingSequence::KeyUpInWait(uint16_t controlRegister) {
  waits_.Wait([&](std::stop_token) { line_.KeyUp(controlRegister); });
}
