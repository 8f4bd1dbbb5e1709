#include "platform/sound/posix/PulseStream.h"

#include <pulse/error.h>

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

}  // namespace

StreamIdentity PulseStream::KeyerIdentity() { return {kName, kDesktopId}; }

PulseStream::PulseStream(const StreamFormat& format, const std::string& sink,
                         const StreamIdentity& identity, Placement placement)
    : connection_(identity), bytesPerFrame_(format.BytesPerFrame()) {
  OpenStream(format, sink, placement);
}

PulseStream::~PulseStream() {
  try {
    if (connection_.Stop().Raised()) DeleteOnTheServer();
  } catch (const SoundError&) {
    // The connection failed meanwhile: the server drops the stream with it.
  }
  connection_.Watch(nullptr);
}

// The server goes on playing what it holds of a stream (up to kBufferTime) until it has taken
// the stream's deletion, which travels behind the call's return, the more so on a busy
// machine; whoever drops the PTT line right after a stopped playback would then send the rest
// unkeyed. Once the server has confirmed the deletion, its sink takes nothing more of the stream.
void PulseStream::DeleteOnTheServer() {
  if (!stream_ || !PA_STREAM_IS_GOOD(pa_stream_get_state(stream_.get()))) return;
  if (pa_stream_disconnect(stream_.get()) < 0) return;
  // The stop has been taken: from here the wait is for the server alone.
  connection_.IgnoreStop();
  const auto deadline = std::chrono::steady_clock::now() + kDeleteTime;
  while (pa_stream_get_state(stream_.get()) != PA_STREAM_TERMINATED &&
         PA_CONTEXT_IS_GOOD(pa_context_get_state(connection_.Context())) &&
         connection_.RunOnce(deadline)) {
  }
}

void PulseStream::OpenStream(const StreamFormat& format, const std::string& sink,
                             Placement placement) {
  pa_sample_spec sampleFormat{PulseFormat(format.sampleType), static_cast<uint32_t>(format.rate),
                              static_cast<uint8_t>(std::clamp(format.channels, 0, 255))};
  pa_channel_map map{};
  if (format.channels > static_cast<int>(PA_CHANNELS_MAX) || !pa_sample_spec_valid(&sampleFormat) ||
      !pa_channel_map_init_extend(&map, sampleFormat.channels, PA_CHANNEL_MAP_DEFAULT)) {
    throw SoundError("the sound server refuses " + std::to_string(format.channels) +
                     " channel(s) of " + pa_sample_format_to_string(sampleFormat.format) + " at " +
                     std::to_string(format.rate) + " Hz");
  }
  stream_ = connection_.NewStream(sampleFormat, map);
  pa_buffer_attr buffer{};
  buffer.maxlength = static_cast<uint32_t>(-1);
  buffer.tlength = static_cast<uint32_t>(
      pa_usec_to_bytes(std::chrono::microseconds(kBufferTime).count(), &sampleFormat));
  buffer.prebuf = static_cast<uint32_t>(-1);
  buffer.minreq = static_cast<uint32_t>(-1);
  buffer.fragsize = static_cast<uint32_t>(-1);
  if (pa_stream_connect_playback(
          stream_.get(), sink.empty() ? nullptr : sink.c_str(), &buffer,
          placement == Placement::OnThatSinkOnly ? PA_STREAM_DONT_MOVE : PA_STREAM_NOFLAGS, nullptr,
          nullptr) < 0) {
    connection_.Fail("cannot open a stream on " + (sink.empty() ? "the default sink" : sink));
  }
  connection_.AwaitReady(stream_.get(), "stream");
}

void PulseStream::Write(const void* frames, size_t count) {
  const auto* bytes = static_cast<const std::byte*>(frames);
  while (count > 0 && !connection_.Stop().Raised()) {
    const size_t room = pa_stream_writable_size(stream_.get());
    if (room == static_cast<size_t>(-1)) connection_.Fail("the sound server failed");
    const size_t fit = std::min(count, room / bytesPerFrame_);
    if (fit == 0) {
      WaitForRoom();
      continue;
    }
    if (pa_stream_write(stream_.get(), bytes, fit * bytesPerFrame_, nullptr, 0, PA_SEEK_RELATIVE) <
        0) {
      connection_.Fail("the sound server takes no sound");
    }
    bytes += fit * bytesPerFrame_;
    count -= fit;
  }
}

void PulseStream::WaitForRoom() {
  if (!connection_.RunUntil(
          [&] {
            return connection_.Stop().Raised() ||
                   pa_stream_writable_size(stream_.get()) >= bytesPerFrame_;
          },
          kStallTime)) {
    throw SoundError("the sound server stopped taking sound");
  }
}

void PulseStream::Drain() {
  StopSignal& stop = connection_.Stop();
  if (stop.Raised()) return;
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
  if (operation == nullptr) connection_.Fail("cannot wait for the sound server");
  bool done = false;
  try {
    done = connection_.RunUntil([&] { return outcome.done || stop.Raised(); },
                                kBufferTime + kStallTime);
  } catch (...) {
    pa_operation_cancel(operation);
    pa_operation_unref(operation);
    throw;
  }
  if (!outcome.done) pa_operation_cancel(operation);
  pa_operation_unref(operation);
  if (stop.Raised()) return;
  if (!done) throw SoundError("the sound server did not play the end of the sound");
  if (!outcome.success) connection_.Fail("the sound server failed at the end");
}

void PulseStream::Stop() { connection_.Stop().Raise(); }
