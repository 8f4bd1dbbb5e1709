/*
 * Records 16-bit mono sound from one server source over a connection of its own. The constructor
 * asks the server for the source's rate, then opens a record stream at that rate and waits for it
 * to be ready. Both steps run through the connection's bounded main loop. Read hands out samples
 * from pending_, and Fetch refills pending_ one server fragment at a time until a fragment
 * arrives, a stop is raised or the stall time passes. A raised stop makes Read return 0.
 */
#include "platform/sound/posix/PulseCapture.h"

#include <pulse/introspect.h>

#include <algorithm>
#include <chrono>

namespace {

// A fragment as long as a frame of a level meter's drawing.
constexpr auto kFragmentTime = std::chrono::milliseconds(20);
// A source that sends nothing for this long has stopped; see PulseConnection.
constexpr auto kStallTime = std::chrono::milliseconds(5000);
// A source's rate when the server does not say it.
constexpr int kFallbackRate = 48000;

const char* SourceName(const std::string& source) {
  // The server resolves this name to its current default source, so an empty name asks about the
  // default.
  return source.empty() ? "@DEFAULT_SOURCE@" : source.c_str();
}

}  // namespace

PulseCapture::PulseCapture(const std::string& source, const StreamIdentity& identity)
    : connection_(identity) {
  rate_ = SourceRate(source);
  OpenStream(source);
}

PulseCapture::~PulseCapture() { connection_.Watch(nullptr); }

int PulseCapture::SourceRate(const std::string& source) {
  struct Found {
    bool any = false;
    uint32_t rate = 0;
  } found;
  // The callback runs once with the source and once more with a null info at the end of the
  // answer; only a real info sets any, so an unknown source leaves it false.
  pa_operation* operation = pa_context_get_source_info_by_name(
      connection_.Context(), SourceName(source),
      [](pa_context*, const pa_source_info* info, int, void* data) {
        if (info == nullptr) return;
        auto& result = *static_cast<Found*>(data);
        result.any = true;
        result.rate = info->sample_spec.rate;
      },
      &found);
  if (!connection_.Await(operation, kStallTime)) {
    throw SoundError("the sound server does not describe its sources");
  }
  if (!found.any) {
    throw SoundError(source.empty() ? std::string("the sound server has no input")
                                    : "the sound server has no input \"" + source + "\"");
  }
  return found.rate > 0 ? static_cast<int>(found.rate) : kFallbackRate;
}

void PulseCapture::OpenStream(const std::string& source) {
  const pa_sample_spec format{PA_SAMPLE_S16NE, static_cast<uint32_t>(rate_), 1};
  pa_channel_map map{};
  pa_channel_map_init_mono(&map);
  stream_ = connection_.NewStream(format, map);
  pa_buffer_attr buffer{};
  buffer.maxlength = static_cast<uint32_t>(-1);
  // At 48000 Hz, 20 ms of one 2-byte channel is 1920 bytes; with ADJUST_LATENCY the server sizes
  // its fragments to this.
  buffer.fragsize = static_cast<uint32_t>(
      pa_usec_to_bytes(std::chrono::microseconds(kFragmentTime).count(), &format));
  const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
  if (pa_stream_connect_record(stream_.get(), source.empty() ? nullptr : source.c_str(), &buffer,
                               flags) < 0) {
    connection_.Fail("cannot record from \"" + std::string(SourceName(source)) + "\"");
  }
  connection_.AwaitReady(stream_.get(), "record stream");
}

size_t PulseCapture::Read(int16_t* frames, size_t count) {
  if (count == 0) return 0;
  // A new fragment is fetched only once pending_ is used up; with 60 samples left and count 256,
  // Read returns 60 and the next call fetches.
  if (pendingStart_ == pending_.size() && !Fetch()) return 0;
  const size_t taken = std::min(count, pending_.size() - pendingStart_);
  std::copy_n(pending_.begin() + static_cast<std::ptrdiff_t>(pendingStart_), taken, frames);
  pendingStart_ += taken;
  return taken;
}

bool PulseCapture::Fetch() {
  StopSignal& stop = connection_.Stop();
  for (;;) {
    if (stop.Raised()) return false;
    const void* data = nullptr;
    size_t bytes = 0;
    if (pa_stream_peek(stream_.get(), &data, &bytes) < 0) {
      connection_.Fail("the sound server failed to send sound");
    }
    if (bytes > 0) {
      pending_.assign(bytes / sizeof(int16_t), 0);
      // A hole, where the server lost sound, is kept as silence, so the take keeps its time.
      if (data != nullptr)
        std::copy_n(static_cast<const char*>(data), bytes / sizeof(int16_t) * 2,
                    reinterpret_cast<char*>(pending_.data()));
      pendingStart_ = 0;
      // A peek that returned data must be dropped to release that fragment before the next peek. A
      // byte count of 1 leaves pending_ empty, and the loop peeks again.
      pa_stream_drop(stream_.get());
      if (!pending_.empty()) return true;
      continue;
    }
    // Nothing is buffered: a peek of 0 bytes is not dropped. The loop waits until the stream is
    // readable or stopped, and 5 s without sound is a failure.
    if (!connection_.RunUntil(
            [&] { return stop.Raised() || pa_stream_readable_size(stream_.get()) > 0; },
            kStallTime)) {
      throw SoundError("the sound server sends no sound from the input");
    }
  }
}
