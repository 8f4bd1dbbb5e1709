/*
 * Runs the recording loop on a worker thread that the constructor starts. The loop reads blocks
 * from the input until the frame limit, a zero-length read, or an exception. Samples and failure
 * text are shared with the caller under mutex_, so CopySince can show the take as it grows. Result
 * joins the thread before copying the whole take.
 */
#include "recorder/session/TakeRecorder.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// Frames read at a time: a few milliseconds, so that the take grows smoothly.
constexpr size_t kBlockFrames = 512;

size_t FramesFor(double seconds, int rate) {
  const double capped =
      std::clamp(seconds, 0.0, static_cast<double>(TakeRecorder::kLongestSeconds));
  // For example, 2.5 s at 44100 Hz gives 110250 frames. Negative seconds clamp to 0, so the loop
  // reads nothing.
  return static_cast<size_t>(std::llround(capped * rate));
}

}  // namespace

TakeRecorder::TakeRecorder(std::unique_ptr<SoundInput> input, double seconds)
    : input_(std::move(input)),
      rate_(input_->Rate()),
      limit_(FramesFor(seconds, rate_)),
      thread_([this] { Run(); }) {}

TakeRecorder::~TakeRecorder() {
  Stop();
  // WaitUntilFinished joins only while the thread is joinable, so a join already done by Result is
  // not repeated.
  WaitUntilFinished();
}

void TakeRecorder::Stop() { input_->Stop(); }

void TakeRecorder::WaitUntilFinished() {
  if (thread_.joinable()) thread_.join();
}

void TakeRecorder::Run() {
  std::vector<int16_t> block(kBlockFrames);
  try {
    for (size_t recorded = 0; recorded < limit_;) {
      // Asks for no more than the frames left, so the take ends exactly at limit_.
      const size_t read = input_->Read(block.data(), std::min(kBlockFrames, limit_ - recorded));
      if (read == 0) break;
      std::lock_guard lock(mutex_);
      samples_.insert(samples_.end(), block.begin(), block.begin() + static_cast<ptrdiff_t>(read));
      recorded += read;
    }
  } catch (const std::exception& error) {
    std::lock_guard lock(mutex_);
    failure_ = error.what();
  }
  finished_ = true;
}

size_t TakeRecorder::CopySince(size_t from, std::vector<int16_t>& out) const {
  std::lock_guard lock(mutex_);
  if (from < samples_.size()) {
    // A from at or past the current size appends nothing; the returned size is the caller's next
    // from.
    out.insert(out.end(), samples_.begin() + static_cast<ptrdiff_t>(from), samples_.end());
  }
  return samples_.size();
}

std::string TakeRecorder::Failure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

Take TakeRecorder::Result() {
  WaitUntilFinished();
  std::lock_guard lock(mutex_);
  return Take{samples_, rate_};
}
