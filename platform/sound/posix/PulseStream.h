#pragma once

#include <pulse/stream.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/sound/AudioOutput.h"
#include "platform/sound/SoundError.h"
#include "platform/sound/StreamFormat.h"
#include "platform/sound/StreamIdentity.h"
#include "platform/sound/posix/PulseConnection.h"

// A playback stream on the desktop's sound server (see PulseConnection). The keyer's client and
// stream both carry the name "Talmona", so the desktop's mixer lists the messages by that name
// and remembers the device the operator sent them to. Every wait is bounded: a server that
// stops answering is reported instead of keeping the transmitter keyed. Stop, from another
// thread, ends a wait at once; the stream, disconnected when it goes, takes what the server
// still holds of it along. A stopped stream is deleted on the server, and the deletion awaited,
// before it goes.
class PulseStream : public AudioOutput {
 public:
  static constexpr const char* kName = "Talmona";

  // The keyer's names: "Talmona" and its desktop name.
  static StreamIdentity KeyerIdentity();

  // Connects to the server and opens the stream on the sink named, or when none is, on the
  // default one (PULSE_SINK, else the one the operator chose for the stream's name, else the
  // server's). Raises SoundServerUnreachable when there is no server, SoundError for every
  // other failure.
  // OnThatSinkOnly: the named sink and no other; the server may not move the stream, and one
  // that is gone fails the opening.
  enum class Placement { Movable, OnThatSinkOnly };

  PulseStream(const StreamFormat& format, const std::string& sink,
              const StreamIdentity& identity = KeyerIdentity(),
              Placement placement = Placement::Movable);
  ~PulseStream() override;
  PulseStream(const PulseStream&) = delete;
  PulseStream& operator=(const PulseStream&) = delete;

  void Write(const void* frames, size_t count) override;
  void Drain() override;
  void Stop() override;

 private:
  void OpenStream(const StreamFormat& format, const std::string& sink, Placement placement);
  void WaitForRoom();
  void DeleteOnTheServer();

  // The stream goes before the connection that carries it.
  PulseConnection connection_;
  PulseStreamHandle stream_;
  size_t bytesPerFrame_ = 0;
};
