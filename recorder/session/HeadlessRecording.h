#pragma once

#include <ostream>
#include <string>

#include "platform/diagnostics/OperatorLog.h"
#include "platform/sound/RecordingSound.h"
#include "recorder/session/HeadlessRequest.h"
#include "recorder/session/KeyerLink.h"
#include "recorder/session/TakeSaver.h"

// Records, processes and saves a take as the window does, without it, and prints what it wrote:
// the file, the take's length, its peak and the silence trimmed. Why a take was not saved goes
// to the operator's log.
class HeadlessRecording {
 public:
  static constexpr int kSaved = 0;
  static constexpr int kFailed = 1;

  HeadlessRecording(RecordingSound& sound, KeyerLink& keyer, const TakeSaver& saver,
                    std::ostream& out, OperatorLog& log)
      : sound_(sound), keyer_(keyer), saver_(saver), out_(out), log_(log) {}

  // The exit status: kSaved, or kFailed once the log has been told why.
  int Run(const HeadlessRequest& request);

 private:
  std::string InputName(const HeadlessRequest& request);
  void Record(const HeadlessRequest& request);

  RecordingSound& sound_;
  KeyerLink& keyer_;
  const TakeSaver& saver_;
  std::ostream& out_;
  OperatorLog& log_;
};
