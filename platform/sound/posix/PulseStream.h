#pragma once

#include <poll.h>
#include <pulse/context.h>
#include <pulse/mainloop.h>
#include <pulse/stream.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/AudioOutput.h"
#include "platform/sound/SoundError.h"
#include "platform/sound/StreamFormat.h"
#include "platform/sound/posix/StopSignal.h"

// No sound server answers at all (nothing listens where the client looks for one), as opposed
// to a server that is there and fails.
class SoundServerUnreachable : public SoundError {
 public:
  using SoundError::SoundError;
};

// A playback stream on the desktop's sound server: PulseAudio, or PipeWire's PulseAudio
// service. The client and the stream both carry the name "Talmona", so the desktop's mixer
// lists the messages by that name and remembers the device the operator sent them to. The
// client's main loop runs on the calling thread, inside the calls, and every wait is bounded:
// a server that stops answering is reported instead of keeping the transmitter keyed. The
// loop's poll takes a stop signal among its descriptors, so that Stop, from another thread,
// ends a wait at once (the main loop's own wake-up is lost when it comes between two polls);
// the stream, disconnected when it goes, takes what the server still holds of it along. A
// stopped stream is deleted on the server, and the deletion awaited, before it goes.
class PulseStream : public AudioOutput {
 public:
  static constexpr const char* kName = "Talmona";

  // Connects to the server (PULSE_SERVER, else the user's or the system's own) and opens the
  // stream on the sink named, or when none is, on the default one (PULSE_SINK, else the one
  // the operator chose for Talmona, else the server's). Raises SoundServerUnreachable when
  // there is no server, SoundError for every other failure.
  PulseStream(const StreamFormat& format, const std::string& sink);
  ~PulseStream() override;
  PulseStream(const PulseStream&) = delete;
  PulseStream& operator=(const PulseStream&) = delete;

  void Write(const void* frames, size_t count) override;
  void Drain() override;
  void Stop() override;

 private:
  struct MainloopFree {
    void operator()(pa_mainloop* loop) const { pa_mainloop_free(loop); }
  };
  struct ContextUnref {
    void operator()(pa_context* context) const;
  };
  struct StreamUnref {
    void operator()(pa_stream* stream) const;
  };

  void Connect();
  void OpenStream(const StreamFormat& format, const std::string& sink);
  void WaitForRoom();
  void DeleteOnTheServer();
  // One turn of the main loop, waiting for the server at most until deadline; false when the
  // time has run out.
  bool RunOnce(std::chrono::steady_clock::time_point deadline);
  // Runs the main loop until done() holds; false when the time ran out first. Raises when the
  // connection or the stream has failed.
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
  void CheckHealthy();
  static int PollWithStop(pollfd* descriptors, unsigned long count, int timeout, void* self);
  [[noreturn]] void Fail(const std::string& what);

  std::unique_ptr<pa_mainloop, MainloopFree> loop_;
  std::unique_ptr<pa_context, ContextUnref> context_;
  std::unique_ptr<pa_stream, StreamUnref> stream_;
  size_t bytesPerFrame_ = 0;
  StopSignal stop_;
  bool pollStop_ = true;  // whether a raised stop ends a poll
  std::vector<pollfd> polled_;
};
