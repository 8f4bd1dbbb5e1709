#include "keying/KeyingSequence.h"

#include <cstdio>
#include <exception>

#include "core/PttBit.h"
#include "keying/EPttLineMayBeKeyed.h"
#include "keying/PttLineWatch.h"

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
  lineLost_ = std::stop_source();
  if (keyingWanted && !KeyUp(controlRegister, told)) return KeyingOutcome::NotKeyed;
  std::optional<PttLineWatch> watch;
  if (keyingWanted && line_.LineConfirmed()) {
    watch.emplace(line_, controlRegister, [this] { lineLost_.request_stop(); });
  }
  if (keyingWanted) Delay(static_cast<uint32_t>(ptt.Delay));
  const bool played = PlayUnlessStopped(path);
  // Whatever the player said of a sound it cut off, the operator stopped it.
  const bool stopped = Stopped();
  // The watch's thread is let go only once the line has dropped: waiting for it first would
  // hold the line up after the last sample.
  if (watch) watch->StopSoon();
  const auto lostUnderTheMessage = [&watch]() -> std::optional<PttLineState> {
    if (!watch) return std::nullopt;
    watch->Stop();
    return watch->Lost();
  };
  // The line drops before a failed playback is reported: the box waits for the operator, and
  // the transmitter must not stay keyed without a message meanwhile.
  try {
    if (keyingWanted) Release(controlRegister);
  } catch (...) {
    Tell(told, KeyingOutcome::NotReleased);
    ReportEnd(controlRegister, lostUnderTheMessage(), played, path);
    throw;
  }
  const std::optional<PttLineState> lost = lostUnderTheMessage();
  if (keyingWanted && !lost) reasons_.Clear(kLineTopic);
  const KeyingOutcome outcome = lost      ? KeyingOutcome::LineLost
                                : !played ? KeyingOutcome::NotPlayed
                                : stopped ? KeyingOutcome::Stopped
                                          : KeyingOutcome::Played;
  Tell(told, outcome);
  ReportEnd(controlRegister, lost, played, path);
  return outcome;
}

// Returns false when the line could not be keyed; the operator has been told. A write that
// failed may still have reached the port, and a line not confirmed keyed may still have keyed
// late: the line is dropped again before the box waits for the operator, who is told too when
// the port says the line may be keyed all the same.
bool KeyingSequence::KeyUp(uint16_t controlRegister, const KeyingOutcomeHandler& told) {
  try {
    KeyUpInWait(controlRegister);
    reasons_.Clear(kKeyingTopic);
    return true;
  } catch (const std::exception& error) {
    line_.DropLine();
    reasons_.Report(kKeyingTopic, "keying: the PTT line at " + RegisterName(controlRegister) +
                                      " could not be raised (" + error.what() +
                                      "); the message was not played");
    const std::optional<PttLineState> leftKeyed = LeftKeyedAfterTheDrop(controlRegister);
    if (leftKeyed) {
      reasons_.Report(kLineTopic, "keying: the PTT line at " + RegisterName(controlRegister) +
                                      " may be left keyed after the failed key-up (" +
                                      leftKeyed->Said() + ")");
    }
    Tell(told, KeyingOutcome::NotKeyed);
    dialogs_.ShowMessage(MessageKind::Error, kKeyingFailedMessage);
    if (leftKeyed) dialogs_.ShowMessage(MessageKind::Error, EPttLineMayBeKeyed::kMessage);
    return false;
  }
}

// Asked through the wait: a daemon may take its time to answer. A port that cannot say, or
// cannot be asked, keyed nothing this sequence knows of.
std::optional<PttLineState> KeyingSequence::LeftKeyedAfterTheDrop(uint16_t controlRegister) {
  std::optional<PttLineState> state;
  try {
    waits_.Wait([&](std::stop_token) { state = line_.ReadLine(controlRegister); });
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (!state || state->line == PttLineState::Line::Down) return std::nullopt;
  return state;
}

// Only the port fails the keying: a delay that cannot be waited for stoppably is slept through.
void KeyingSequence::Delay(uint32_t milliseconds) {
  try {
    WaitStoppably([&](std::stop_token stop) { clock_.Sleep(milliseconds, stop); });
  } catch (const std::exception&) {
    clock_.Sleep(milliseconds);
  }
}

// True when the message was played or stopped; one stopped in its delay is not played at all.
bool KeyingSequence::PlayUnlessStopped(const std::string& path) {
  if (Stopped() || LineLost()) return true;
  // A sound cut off by the stop is not a failure, whatever the device made of the cut.
  return Play(path) || Stopped() || LineLost();
}

bool KeyingSequence::Play(const std::string& path) {
  try {
    bool played = false;
    WaitStoppably([&](std::stop_token stop) { played = sound_.PlaySync(path, stop); });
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

// The call is stopped by the operator's stop or by the line's loss, whichever comes first.
void KeyingSequence::WaitStoppably(const std::function<void(std::stop_token)>& call) {
  waits_.Wait([&](std::stop_token byOperator) {
    std::stop_source either;
    const auto stopEither = [&either] { either.request_stop(); };
    std::stop_callback onOperatorStop(byOperator, stopEither);
    std::stop_callback onLineLost(lineLost_.get_token(), stopEither);
    call(either.get_token());
  });
}

// What the operator is shown once the line is down: a line lost during the message, else a
// failed playback.
void KeyingSequence::ReportEnd(uint16_t controlRegister, const std::optional<PttLineState>& lost,
                               bool played, const std::string& path) {
  if (lost) {
    reasons_.Report(kLineTopic, "keying: the PTT line at " + RegisterName(controlRegister) +
                                    " was lost during the message (" + lost->Said() +
                                    "); the message was stopped");
    dialogs_.ShowMessage(MessageKind::Error, kLineLostMessage);
    return;
  }
  if (!played) ReportPlaybackFailure(path);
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
// A line the port says may still be keyed, or could not drop, is said in the log here; the box
// is the handler's.
void KeyingSequence::Release(uint16_t controlRegister) {
  try {
    line_.Release(controlRegister);
  } catch (const EPttLineMayBeKeyed& error) {
    reasons_.Report(kLineTopic, "keying: the PTT line at " + RegisterName(controlRegister) +
                                    " may be left keyed after the message (" + error.Why() + ")");
    throw;
  } catch (const std::exception& error) {
    // The box the handler shows has no room for why; the log has.
    reasons_.Report(kLineTopic, "keying: the PTT line at " + RegisterName(controlRegister) +
                                    " could not be dropped after the message (" + error.what() +
                                    ")");
    throw;
  }
}

// A route may take seconds to answer the key-up (a daemon that stalls, a name that does not
// resolve): made through the wait, it leaves the windows responsive and Escape seen meanwhile.
// It is not cut short, the line's state must be known when it returns, and a stop seen
// meanwhile counts from then: the line it keyed is dropped again unplayed.
void KeyingSequence::KeyUpInWait(uint16_t controlRegister) {
  waits_.Wait([&](std::stop_token) { line_.KeyUp(controlRegister); });
}
