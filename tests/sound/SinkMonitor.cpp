#include "tests/sound/SinkMonitor.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>

namespace {

// Small blocks: the server renders no further ahead than its clients ask, so the sink's output
// keeps to real time within about a block.
constexpr auto kBlock = std::chrono::milliseconds(2);
constexpr auto kStartTimeout = std::chrono::seconds(10);

}  // namespace

SinkMonitor::SinkMonitor(const std::string& server, const std::string& source, int rate,
                         int channels)
    : rate_(rate), channels_(channels) {
  thread_ = std::thread([this, server, source] { Record(server, source); });
  std::unique_lock lock(mutex_);
  if (!startedChanged_.wait_for(lock, kStartTimeout,
                                [&] { return started_ || !failure_.empty(); })) {
    failure_ = "the recording did not start";
  }
  if (!failure_.empty()) {
    lock.unlock();
    Stop();
  }
}

SinkMonitor::~SinkMonitor() { Stop(); }

void SinkMonitor::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void SinkMonitor::Record(const std::string& server, const std::string& source) {
  const pa_sample_spec sampleFormat{PA_SAMPLE_S16NE, static_cast<uint32_t>(rate_),
                                    static_cast<uint8_t>(channels_)};
  const size_t blockFrames = static_cast<size_t>(rate_) * kBlock.count() / 1000;
  const size_t blockBytes = blockFrames * static_cast<size_t>(channels_) * 2;
  pa_buffer_attr buffer{};
  buffer.maxlength = static_cast<uint32_t>(-1);
  buffer.fragsize = static_cast<uint32_t>(blockBytes);
  int error = 0;
  pa_simple* stream =
      pa_simple_new(server.c_str(), "Talmona sink monitor", PA_STREAM_RECORD, source.c_str(),
                    "monitor", &sampleFormat, nullptr, &buffer, &error);
  if (stream == nullptr) {
    std::lock_guard lock(mutex_);
    failure_ = std::string("cannot record ") + source + ": " + pa_strerror(error);
    startedChanged_.notify_all();
    return;
  }
  std::vector<int16_t> block(blockBytes / 2);
  while (!stop_) {
    if (pa_simple_read(stream, block.data(), blockBytes, &error) < 0) break;
    const auto now = Clock::now();
    std::lock_guard lock(mutex_);
    samples_.insert(samples_.end(), block.begin(), block.end());
    blocks_.push_back({Frames(), now});
    if (!started_) {
      started_ = true;
      startedChanged_.notify_all();
    }
  }
  pa_simple_free(stream);
}

bool SinkMonitor::Silent(size_t frame) const {
  const auto first = samples_.begin() + static_cast<ptrdiff_t>(frame) * channels_;
  return std::all_of(first, first + channels_, [](int16_t sample) { return sample == 0; });
}

std::optional<size_t> SinkMonitor::FirstSound() const {
  for (size_t frame = 0; frame < Frames(); ++frame) {
    if (!Silent(frame)) return frame;
  }
  return std::nullopt;
}

std::optional<size_t> SinkMonitor::LastSound() const {
  for (size_t frame = Frames(); frame-- > 0;) {
    if (!Silent(frame)) return frame;
  }
  return std::nullopt;
}

SinkMonitor::Clock::time_point SinkMonitor::TimeOf(size_t frame) const {
  // The sink plays at the pace of the monotonic clock, so a frame's time is a fixed start plus
  // its place in the recording. A block arrives some time after its last frame was played,
  // never before: the block that arrived soonest after it tells the start best.
  auto start = Clock::time_point::max();
  for (const Block& block : blocks_)
    start = std::min(start, block.end - FramesTime(block.endFrame));
  return start + FramesTime(frame + 1);
}

SinkMonitor::Clock::duration SinkMonitor::FramesTime(size_t frames) const {
  return std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(static_cast<double>(frames) / rate_));
}
