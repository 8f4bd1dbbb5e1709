#include "app/KeyingSequence.h"

#include <exception>

#include "core/PttBit.h"

namespace {

// Marks the sequence busy for as long as it runs, whichever way it ends.
class BusyScope {
 public:
  explicit BusyScope(KeyedLineGuard& line) : line_(line) { line_.MarkBusy(true); }
  ~BusyScope() { line_.MarkBusy(false); }

 private:
  KeyedLineGuard& line_;
};

}  // namespace

void KeyingSequence::Run(const std::string& path, const PTT& ptt, uint16_t portAddress) {
  BusyScope busy(line_);
  const bool keyingWanted = ptt.Enabled && portAddress != 0;
  const auto controlRegister = static_cast<uint16_t>(portAddress + kControlRegisterOffset);
  if (keyingWanted && !KeyUp(controlRegister, ptt.Delay)) return;
  const bool played = PlayUnlessStopped(path);
  // The line drops before a failed playback is reported: the box waits for the operator, and
  // the transmitter must not stay keyed without a message meanwhile.
  try {
    if (keyingWanted) Release(controlRegister);
  } catch (...) {
    if (!played) ReportPlaybackFailure();
    throw;
  }
  if (!played) ReportPlaybackFailure();
}

// Returns false when the line could not be keyed; the operator has been told.
bool KeyingSequence::KeyUp(uint16_t controlRegister, int16_t delay) {
  try {
    line_.KeyUp(controlRegister);
    Delay(static_cast<uint32_t>(delay));
    return true;
  } catch (const std::exception&) {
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
    return played;
  } catch (const std::exception&) {
    return false;
  }
}

void KeyingSequence::ReportPlaybackFailure() {
  dialogs_.ShowMessage(MessageKind::Error, kPlaybackFailedMessage);
}

// Not guarded: a failure to drop the line must reach the operator through the application.
void KeyingSequence::Release(uint16_t controlRegister) { line_.Release(controlRegister); }
