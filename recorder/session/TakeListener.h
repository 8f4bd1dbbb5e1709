#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/AudioOutput.h"

// Plays a take on an output on a thread of its own, to its end or until Stop.
class TakeListener {
 public:
  TakeListener(std::unique_ptr<AudioOutput> output, std::vector<int16_t> samples);
  ~TakeListener();
  TakeListener(const TakeListener&) = delete;
  TakeListener& operator=(const TakeListener&) = delete;

  // Callable from any thread: the sound ends at once.
  void Stop() { output_->Stop(); }
  bool Finished() const { return finished_; }
  // Why the output failed; empty when it did not.
  std::string Failure() const;

 private:
  void Run();

  std::unique_ptr<AudioOutput> output_;
  std::vector<int16_t> samples_;
  mutable std::mutex mutex_;
  std::string failure_;
  std::atomic<bool> finished_{false};
  std::thread thread_;  // last: it starts once everything it uses is there
};
