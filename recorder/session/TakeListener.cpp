/*
 * Starts playback on a worker thread in the constructor. The destructor stops the output and then
 * joins, so destroying a listener ends the sound and waits for Run to return.
 */
#include "recorder/session/TakeListener.h"

#include <exception>

TakeListener::TakeListener(std::unique_ptr<AudioOutput> output, std::vector<int16_t> samples)
    : output_(std::move(output)), samples_(std::move(samples)), thread_([this] { Run(); }) {}

TakeListener::~TakeListener() {
  Stop();
  thread_.join();
}

void TakeListener::Run() {
  try {
    output_->Write(samples_.data(), samples_.size());
    output_->Drain();
  } catch (const std::exception& error) {
    std::lock_guard lock(mutex_);
    // The failure text is guarded by the mutex because Failure reads it from another thread;
    // finished_ is atomic and set on both paths.
    failure_ = error.what();
  }
  finished_ = true;
}

std::string TakeListener::Failure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}
