#include "platform/sound/posix/PulseStream.h"

#include <pulse/error.h>
#include <pulse/proplist.h>

#include <algorithm>

#include "core/AppTitle.h"

namespace {

// As much sound buffered in the server as ALSA's device buffer holds: a busy machine does not
// starve the stream, and none of it adds to a message's length, since it is all played out
// before the drain returns.
constexpr auto kBufferTime = std::chrono::milliseconds(500);
// A server that takes no sound for this long has stopped (it hangs, or its sink does); waiting
// on would keep the transmitter keyed for good. Sound servers may take their clients' data in
// blocks of up to two seconds, so this is well above that.
constexpr auto kStallTime = std::chrono::milliseconds(5000);
// How long a stop waits for the server to delete the stream; a server that has not answered by
// then is not waited for, so that the line still drops promptly.
constexpr auto kDeleteTime = std::chrono::milliseconds(250);

pa_sample_format_t PulseFormat(SampleType type) {
  switch (type) {
    case SampleType::Int32:
      return PA_SAMPLE_S32NE;
    case SampleType::Float32:
      return PA_SAMPLE_FLOAT32NE;
    case SampleType::Int16:
      break;
  }
  return PA_SAMPLE_S16NE;
}

// The names the mixer shows and remembers the stream by, and the desktop's name for the program,
// by which the mixer finds its icon.
std::unique_ptr<pa_proplist, void (*)(pa_proplist*)> TalmonaProperties() {
  std::unique_ptr<pa_proplist, void (*)(pa_proplist*)> properties(pa_proplist_new(),
                                                                  pa_proplist_free);
  pa_proplist_sets(properties.get(), PA_PROP_APPLICATION_NAME, PulseStream::kName);
  pa_proplist_sets(properties.get(), PA_PROP_APPLICATION_ID, kDesktopId);
  pa_proplist_sets(properties.get(), PA_PROP_APPLICATION_ICON_NAME, kDesktopId);
  pa_proplist_sets(properties.get(), PA_PROP_MEDIA_NAME, PulseStream::kName);
  return properties;
}

}  // namespace

void PulseStream::ContextUnref::operator()(pa_context* context) const {
  pa_context_disconnect(context);
  pa_context_unref(context);
}

void PulseStream::StreamUnref::operator()(pa_stream* stream) const {
  // Disconnecting drops what the server still holds of the stream: it stops at once.
  if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) pa_stream_disconnect(stream);
  pa_stream_unref(stream);
}

PulseStream::PulseStream(const StreamFormat& format, const std::string& sink)
    : loop_(pa_mainloop_new()), bytesPerFrame_(format.BytesPerFrame()) {
  if (!loop_) throw SoundError("cannot start the sound server's client");
  pa_mainloop_set_poll_func(loop_.get(), &PulseStream::PollWithStop, this);
  Connect();
  OpenStream(format, sink);
}

// The stream goes before the connection that carries it.
PulseStream::~PulseStream() {
  try {
    if (stop_.Raised()) DeleteOnTheServer();
  } catch (const SoundError&) {
    // The connection failed meanwhile: the server drops the stream with it.
  }
  stream_.reset();
  context_.reset();
}

// The server goes on playing what it holds of a stream (up to kBufferTime) until it has taken
// the stream's deletion, which travels behind the call's return, the more so on a busy
// machine; whoever drops the PTT line right after a stopped playback would then send the rest
// unkeyed. Once the server has confirmed the deletion, its sink takes nothing more of the stream.
void PulseStream::DeleteOnTheServer() {
  if (!stream_ || !PA_STREAM_IS_GOOD(pa_stream_get_state(stream_.get()))) return;
  if (pa_stream_disconnect(stream_.get()) < 0) return;
  // The stop has been taken: from here the wait is for the server alone.
  pollStop_ = false;
  const auto deadline = std::chrono::steady_clock::now() + kDeleteTime;
  while (pa_stream_get_state(stream_.get()) != PA_STREAM_TERMINATED &&
         PA_CONTEXT_IS_GOOD(pa_context_get_state(context_.get())) && RunOnce(deadline)) {
  }
}

void PulseStream::Connect() {
  context_.reset(pa_context_new_with_proplist(pa_mainloop_get_api(loop_.get()), kName,
                                              TalmonaProperties().get()));
  if (!context_) throw SoundError("cannot start the sound server's client");
  // A desktop starts its server with the session; the client never starts one of its own.
  if (pa_context_connect(context_.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    throw SoundServerUnreachable(std::string("no sound server: ") +
                                 pa_strerror(pa_context_errno(context_.get())));
  }
  bool ready = false;
  try {
    ready = RunUntil([&] { return pa_context_get_state(context_.get()) == PA_CONTEXT_READY; },
                     kStallTime);
  } catch (const SoundError& error) {
    throw SoundServerUnreachable(error.what());
  }
  if (!ready) throw SoundError("the sound server does not answer");
}

void PulseStream::OpenStream(const StreamFormat& format, const std::string& sink) {
  pa_sample_spec sampleFormat{PulseFormat(format.sampleType), static_cast<uint32_t>(format.rate),
                              static_cast<uint8_t>(std::clamp(format.channels, 0, 255))};
  pa_channel_map map{};
  if (format.channels > static_cast<int>(PA_CHANNELS_MAX) || !pa_sample_spec_valid(&sampleFormat) ||
      !pa_channel_map_init_extend(&map, sampleFormat.channels, PA_CHANNEL_MAP_DEFAULT)) {
    throw SoundError("the sound server refuses " + std::to_string(format.channels) +
                     " channel(s) of " + pa_sample_format_to_string(sampleFormat.format) + " at " +
                     std::to_string(format.rate) + " Hz");
  }
  stream_.reset(pa_stream_new_with_proplist(context_.get(), kName, &sampleFormat, &map,
                                            TalmonaProperties().get()));
  if (!stream_) Fail("cannot make a stream");
  pa_buffer_attr buffer{};
  buffer.maxlength = static_cast<uint32_t>(-1);
  buffer.tlength = static_cast<uint32_t>(
      pa_usec_to_bytes(std::chrono::microseconds(kBufferTime).count(), &sampleFormat));
  buffer.prebuf = static_cast<uint32_t>(-1);
  buffer.minreq = static_cast<uint32_t>(-1);
  buffer.fragsize = static_cast<uint32_t>(-1);
  if (pa_stream_connect_playback(stream_.get(), sink.empty() ? nullptr : sink.c_str(), &buffer,
                                 PA_STREAM_NOFLAGS, nullptr, nullptr) < 0) {
    Fail("cannot open a stream");
  }
  if (!RunUntil([&] { return pa_stream_get_state(stream_.get()) == PA_STREAM_READY; },
                kStallTime)) {
    throw SoundError("the sound server does not open the stream");
  }
}

void PulseStream::Write(const void* frames, size_t count) {
  const auto* bytes = static_cast<const std::byte*>(frames);
  while (count > 0 && !stop_.Raised()) {
    const size_t room = pa_stream_writable_size(stream_.get());
    if (room == static_cast<size_t>(-1)) Fail("the sound server failed");
    const size_t fit = std::min(count, room / bytesPerFrame_);
    if (fit == 0) {
      WaitForRoom();
      continue;
    }
    if (pa_stream_write(stream_.get(), bytes, fit * bytesPerFrame_, nullptr, 0, PA_SEEK_RELATIVE) <
        0) {
      Fail("the sound server takes no sound");
    }
    bytes += fit * bytesPerFrame_;
    count -= fit;
  }
}

void PulseStream::WaitForRoom() {
  if (!RunUntil(
          [&] {
            return stop_.Raised() || pa_stream_writable_size(stream_.get()) >= bytesPerFrame_;
          },
          kStallTime)) {
    throw SoundError("the sound server stopped taking sound");
  }
}

void PulseStream::Drain() {
  if (stop_.Raised()) return;
  // The server acknowledges the drain once the sink has played the stream's last sample.
  struct Outcome {
    bool done = false;
    bool success = false;
  } outcome;
  pa_operation* operation = pa_stream_drain(
      stream_.get(),
      [](pa_stream*, int success, void* data) {
        auto& result = *static_cast<Outcome*>(data);
        result.done = true;
        result.success = success != 0;
      },
      &outcome);
  if (operation == nullptr) Fail("cannot wait for the sound server");
  bool done = false;
  try {
    done = RunUntil([&] { return outcome.done || stop_.Raised(); }, kBufferTime + kStallTime);
  } catch (...) {
    pa_operation_cancel(operation);
    pa_operation_unref(operation);
    throw;
  }
  if (!outcome.done) pa_operation_cancel(operation);
  pa_operation_unref(operation);
  if (stop_.Raised()) return;
  if (!done) throw SoundError("the sound server did not play the end of the sound");
  if (!outcome.success) Fail("the sound server failed at the end");
}

void PulseStream::Stop() { stop_.Raise(); }

// The main loop's poll, with the stop signal beside its descriptors; a poll woken by the stop
// alone tells the loop nothing happened.
int PulseStream::PollWithStop(pollfd* descriptors, unsigned long count, int timeout, void* self) {
  auto& stream = *static_cast<PulseStream*>(self);
  if (!stream.pollStop_) return ::poll(descriptors, count, timeout);
  std::vector<pollfd>& polled = stream.polled_;
  polled.assign(descriptors, descriptors + count);
  polled.push_back(stream.stop_.Descriptor());
  const int ready = ::poll(polled.data(), polled.size(), timeout);
  if (ready <= 0) return ready;
  std::copy_n(polled.begin(), count, descriptors);
  return polled.back().revents != 0 ? ready - 1 : ready;
}

bool PulseStream::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    CheckHealthy();
    if (done()) return true;
    if (!RunOnce(deadline)) return false;
  }
}

bool PulseStream::RunOnce(std::chrono::steady_clock::time_point deadline) {
  const auto left = deadline - std::chrono::steady_clock::now();
  if (left <= std::chrono::steady_clock::duration::zero()) return false;
  const auto wait = std::chrono::duration_cast<std::chrono::microseconds>(left).count() + 1;
  if (pa_mainloop_prepare(loop_.get(), static_cast<int>(std::min<long long>(wait, 1000000))) < 0 ||
      pa_mainloop_poll(loop_.get()) < 0 || pa_mainloop_dispatch(loop_.get()) < 0) {
    throw SoundError("the sound server's client failed");
  }
  return true;
}

void PulseStream::CheckHealthy() {
  if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context_.get()))) {
    Fail("the connection to the sound server failed");
  }
  if (stream_ && !PA_STREAM_IS_GOOD(pa_stream_get_state(stream_.get()))) {
    Fail("the sound server ended the stream");
  }
}

void PulseStream::Fail(const std::string& what) {
  throw SoundError(what + ": " + pa_strerror(pa_context_errno(context_.get())));
}
