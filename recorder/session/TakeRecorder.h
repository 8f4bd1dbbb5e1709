#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/SoundInput.h"
#include "recorder/take/Take.h"

// Records a take from an input on a thread of its own, so that the window stays live and draws
// the take as it grows, until Stop, the length asked for (a minute at most) or a failure of the
// input, which keeps what came before it.
class TakeRecorder {
 public:
  static constexpr int kLongestSeconds = 60;

  // Starts at once; seconds beyond the longest take are cut to it.
  explicit TakeRecorder(std::unique_ptr<SoundInput> input, double seconds = kLongestSeconds);
  ~TakeRecorder();
  TakeRecorder(const TakeRecorder&) = delete;
  TakeRecorder& operator=(const TakeRecorder&) = delete;

  int Rate() const { return rate_; }
  // Frames the take ends at, however it ends.
  size_t LimitFrames() const { return limit_; }

  // Callable from any thread.
  void Stop();
  bool Finished() const { return finished_; }
  void WaitUntilFinished();

  // Appends the samples from the frame given on to out; how many the take holds so far.
  size_t CopySince(size_t from, std::vector<int16_t>& out) const;
  // Why the input stopped before the end; empty when it did not.
  std::string Failure() const;
  // The whole take, once finished.
  Take Result();

 private:
  void Run();

  std::unique_ptr<SoundInput> input_;
  int rate_;
  size_t limit_;
  mutable std::mutex mutex_;
  std::vector<int16_t> samples_;
  std::string failure_;
  std::atomic<bool> finished_{false};
  std::thread thread_;  // last: it starts once everything it uses is there
};
