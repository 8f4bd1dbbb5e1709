#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound/SoundInput.h"
#include "platform/sound/StreamIdentity.h"
#include "platform/sound/posix/PulseConnection.h"

// A record stream from one of the sound server's sources, in 16-bit mono at the source's own
// rate (the server mixes its channels down). The stream is tied to its source: a source that
// goes away (a USB microphone pulled out) ends the recording with an error, rather than the
// server moving the stream to another microphone unseen. Sound comes in fragments of a few
// tens of milliseconds, so that a level meter follows the voice.
class PulseCapture : public SoundInput {
 public:
  // Raises SoundServerUnreachable when there is no server, SoundError for every other failure
  // (no such source, among them). An empty source is the server's default one.
  PulseCapture(const std::string& source, const StreamIdentity& identity);
  ~PulseCapture() override;

  int Rate() const override { return rate_; }
  size_t Read(int16_t* frames, size_t count) override;
  void Stop() override { connection_.Stop().Raise(); }

 private:
  int SourceRate(const std::string& source);
  void OpenStream(const std::string& source);
  // Moves the server's next fragment into pending_; false when stopped first.
  bool Fetch();

  PulseConnection connection_;
  PulseStreamHandle stream_;
  int rate_ = 48000;
  std::vector<int16_t> pending_;
  size_t pendingStart_ = 0;
};
