#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Records a sound server's source, in practice a sink's monitor, which carries every sample the
// moment the sink plays it, and keeps for each sample when it left the sink (on the steady
// clock, which is the monotonic clock the port trace uses). The recording is 16-bit PCM in the
// sink's own rate and channels, so it is the played samples unchanged.
class SinkMonitor {
 public:
  using Clock = std::chrono::steady_clock;

  // Returns once the first recorded sound has come in, so everything played afterwards is
  // recorded. Never raises: Running() tells whether recording works and Failure() why not.
  SinkMonitor(const std::string& server, const std::string& source, int rate, int channels);
  ~SinkMonitor();
  SinkMonitor(const SinkMonitor&) = delete;
  SinkMonitor& operator=(const SinkMonitor&) = delete;

  bool Running() const { return failure_.empty(); }
  const std::string& Failure() const { return failure_; }

  // Ends the recording; the results below are read after it.
  void Stop();

  const std::vector<int16_t>& Samples() const { return samples_; }
  size_t Frames() const { return samples_.size() / static_cast<size_t>(channels_); }
  // The first and the last frame with a sample other than zero; none in a silent recording.
  std::optional<size_t> FirstSound() const;
  std::optional<size_t> LastSound() const;
  // When the frame left the sink, within about a millisecond or two.
  Clock::time_point TimeOf(size_t frame) const;

 private:
  struct Block {
    size_t endFrame;        // the frame after the block's last
    Clock::time_point end;  // when the block's last frame left the sink
  };

  void Record(const std::string& server, const std::string& source);
  bool Silent(size_t frame) const;
  Clock::duration FramesTime(size_t frames) const;

  int rate_;
  int channels_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable startedChanged_;
  bool started_ = false;
  std::string failure_;
  std::vector<int16_t> samples_;
  std::vector<Block> blocks_;
  std::thread thread_;
};
