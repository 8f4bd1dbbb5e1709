/*
 * Polls the keyed line on its own thread, once per period, until the port reports anything but
 * keyed. It then stores that answer under the mutex for Lost, calls the lost callback once and
 * ends. Stop requests the stop and joins.
 */
#include "keying/PttLineWatch.h"

#include <exception>
#include <utility>

PttLineWatch::PttLineWatch(KeyedLineGuard& line, uint16_t controlRegister,
                           std::function<void()> lost, std::chrono::milliseconds period)
    : line_(line),
      controlRegister_(controlRegister),
      lostHeard_(std::move(lost)),
      period_(period),
      thread_([this](std::stop_token stop) { Watch(stop); }) {}

void PttLineWatch::Stop() {
  if (!thread_.joinable()) return;
  thread_.request_stop();
  thread_.join();
}

std::optional<PttLineState> PttLineWatch::Lost() const {
  std::lock_guard lock(mutex_);
  return lost_;
}

void PttLineWatch::Watch(std::stop_token stop) {
  std::mutex sleeping;
  std::condition_variable_any woken;
  while (true) {
    {
      std::unique_lock lock(sleeping);
      // The predicate never holds, so the wait ends only when the period runs out or a stop comes.
      woken.wait_for(lock, stop, period_, [] { return false; });
    }
    if (stop.stop_requested()) return;
    std::optional<PttLineState> state = Ask();
    // An empty answer ends the watch without recording a loss, and an answer that arrives after a
    // stop counts for nothing, as StopSoon promises.
    if (!state || stop.stop_requested()) return;
    if (state->line == PttLineState::Line::Keyed) continue;
    {
      std::lock_guard lock(mutex_);
      lost_ = std::move(state);
    }
    if (lostHeard_) lostHeard_();
    return;
  }
}

// A port that fails the question cannot tell either: the line may be keyed, or not at all.
std::optional<PttLineState> PttLineWatch::Ask() {
  try {
    return line_.ReadLine(controlRegister_);
  } catch (const std::exception& error) {
    return PttLineState{PttLineState::Line::MayBeKeyed, error.what()};
  } catch (...) {
    return PttLineState{PttLineState::Line::MayBeKeyed, "the port failed"};
  }
}
