#pragma once

#include <optional>
#include <stop_token>
#include <string>

#include "core/PTT.h"
#include "core/PttLineState.h"
#include "keying/KeyedLineGuard.h"
#include "keying/KeyingOutcome.h"
#include "platform/clock/Clock.h"
#include "platform/components/StoppableWait.h"
#include "platform/diagnostics/OncePerCause.h"
#include "platform/dialogs/DialogService.h"
#include "platform/sound/SoundPlayer.h"

// Plays one message and, when keying is wanted, keys the transmitter around it: raise the PTT
// line, wait the delay, play to the end, drop the line. Runs on the GUI thread and returns when
// it is over; failures are shown to the operator, never passed to the caller, except a failure
// to drop the line, which goes to the application's handler.
// The operator can stop the message, in its delay or in its sound: the sound is cut off, and the
// line drops as after a sound. A stop while the port is being keyed takes effect once the write
// has returned: the line drops then and nothing plays. A stop is no failure and shows nothing.
// Where the port can say what the line really does, the key-up counts only once the port says
// the line keyed; while the message is on the air the line is watched, and a line found down or
// in doubt stops the message at once; after the release, a line the port says may still be
// keyed is an error that goes to the application's handler, as a failed release does.
// Beside the box's fixed text, the reason of a failed keying or playback goes to the operator's
// log, once per cause: the same cause on every key press is said once.
class KeyingSequence {
 public:
  static constexpr const char* kKeyingFailedMessage =
      "An error occured when trying to PTT your radio.";
  static constexpr const char* kPlaybackFailedMessage =
      "Could not play the specified sound. Please recheck the\rfilepath in the configurations.";
  static constexpr const char* kLineLostMessage =
      "The PTT line was lost during the message; the message was stopped.";

  // The topics of the reasons, each said once per cause.
  static constexpr const char* kKeyingTopic = "keying";
  static constexpr const char* kPlaybackTopic = "playback";
  // The line lost during a message or left keyed after it.
  static constexpr const char* kLineTopic = "line";

  // The key-up, the delay and the playback are made through waits, which the operator can
  // stop.
  KeyingSequence(KeyedLineGuard& line, SoundPlayer& sound, Clock& clock, DialogService& dialogs,
                 StoppableWait& waits, OncePerCause& reasons)
      : line_(line),
        sound_(sound),
        clock_(clock),
        dialogs_(dialogs),
        waits_(waits),
        reasons_(reasons) {}

  // The outcome is also told to the handler given, once the line is down and before any box.
  KeyingOutcome Run(const std::string& path, const PTT& ptt, uint16_t portAddress,
                    const KeyingOutcomeHandler& told = {});

 private:
  bool KeyUp(uint16_t controlRegister, const KeyingOutcomeHandler& told);
  std::optional<PttLineState> LeftKeyedAfterTheDrop(uint16_t controlRegister);
  void Delay(uint32_t milliseconds);
  bool PlayUnlessStopped(const std::string& path);
  bool Play(const std::string& path);
  void WaitStoppably(const std::function<void(std::stop_token)>& call);
  bool Stopped() const { return waits_.StopToken().stop_requested(); }
  bool LineLost() const { return lineLost_.stop_requested(); }
  void ReportEnd(uint16_t controlRegister, const std::optional<PttLineState>& lost, bool played,
                 const std::string& path);
  void ReportPlaybackFailure(const std::string& path);
  void Release(uint16_t controlRegister);
  void KeyUpInWait(uint16_t controlRegister);

  KeyedLineGuard& line_;
  SoundPlayer& sound_;
  Clock& clock_;
  DialogService& dialogs_;
  StoppableWait& waits_;
  OncePerCause& reasons_;
  std::string playbackFailure_;
  // Stopped by the watch of the line, from its thread, when the line is found lost.
  std::stop_source lineLost_;
};
