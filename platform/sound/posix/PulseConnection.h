#pragma once

#include <poll.h>
#include <pulse/context.h>
#include <pulse/mainloop.h>
#include <pulse/proplist.h>
#include <pulse/stream.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/SoundError.h"
#include "platform/sound/StreamIdentity.h"
#include "platform/sound/posix/StopSignal.h"

// No sound server answers at all (nothing listens where the client looks for one), as opposed
// to a server that is there and fails.
class SoundServerUnreachable : public SoundError {
 public:
  using SoundError::SoundError;
};

// A stream on the server, released when it goes: disconnecting drops what the server still
// holds of it, so that it stops at once.
struct PulseStreamRelease {
  void operator()(pa_stream* stream) const;
};
using PulseStreamHandle = std::unique_ptr<pa_stream, PulseStreamRelease>;

// A client's connection to the desktop's sound server: PulseAudio, or PipeWire's PulseAudio
// service (PULSE_SERVER, else the user's or the system's own; a desktop starts its server with
// the session, so none is ever started here). The client's main loop runs on the calling
// thread, inside the calls, and every wait is bounded: a server that stops answering is
// reported instead of waited for without end. The loop's poll takes a stop signal among its
// descriptors, so that a stop raised from another thread ends a wait at once (the main loop's
// own wake-up is lost when it comes between two polls).
class PulseConnection {
 public:
  // Raises SoundServerUnreachable when there is no server, SoundError for every other failure.
  explicit PulseConnection(const StreamIdentity& identity);
  ~PulseConnection();
  PulseConnection(const PulseConnection&) = delete;
  PulseConnection& operator=(const PulseConnection&) = delete;

  pa_context* Context() const { return context_.get(); }
  // A new stream under the identity's names; its failure ends every wait from here on, as the
  // connection's own does.
  PulseStreamHandle NewStream(const pa_sample_spec& format, const pa_channel_map& map);
  // Waits for a stream just connected to be ready; raises saying that the named stream did not
  // open.
  void AwaitReady(pa_stream* stream, const std::string& name);
  // The stream whose failure ends every wait; none once the stream goes.
  void Watch(pa_stream* stream) { watched_ = stream; }

  StopSignal& Stop() { return stop_; }
  // From here a raised stop no longer ends a poll: for the waits on the server alone that
  // follow a stop already taken.
  void IgnoreStop() { pollStop_ = false; }

  // Runs the main loop until done() holds; false when the time ran out first. Raises when the
  // connection or the watched stream has failed.
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
  // One turn of the main loop, waiting for the server at most until deadline; false when the
  // time has run out.
  bool RunOnce(std::chrono::steady_clock::time_point deadline);
  // Runs an operation of the server's to its end; false when it did not end in time.
  bool Await(pa_operation* operation, std::chrono::milliseconds limit);

  // Raises SoundError with what failed and the server's reason.
  [[noreturn]] void Fail(const std::string& what) const;

 private:
  struct MainloopFree {
    void operator()(pa_mainloop* loop) const { pa_mainloop_free(loop); }
  };
  struct ContextUnref {
    void operator()(pa_context* context) const;
  };
  struct ProplistFree {
    void operator()(pa_proplist* properties) const { pa_proplist_free(properties); }
  };

  void Connect();
  void CheckHealthy() const;
  static int PollWithStop(pollfd* descriptors, unsigned long count, int timeout, void* self);

  std::unique_ptr<pa_mainloop, MainloopFree> loop_;
  std::unique_ptr<pa_proplist, ProplistFree> properties_;
  std::unique_ptr<pa_context, ContextUnref> context_;
  pa_stream* watched_ = nullptr;
  StopSignal stop_;
  bool pollStop_ = true;  // whether a raised stop ends a poll
  std::vector<pollfd> polled_;
};
