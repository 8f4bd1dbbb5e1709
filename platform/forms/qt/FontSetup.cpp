#include "platform/forms/qt/FontSetup.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>
#include <QStringList>
#include <system_error>

namespace {
// Where the reading of the configuration is, for the thread and the texts that may wait for it.
enum class Reading {
  kNone,       // no set-up under way, or it is over
  kQueued,     // the thread is made but has not begun
  kUnderWay,   // the thread is reading
  kAbandoned,  // a text came before the thread began, and Qt reads the configuration itself
};

std::mutex readingMutex;
std::condition_variable readingDone;
Reading reading = Reading::kNone;

void SetReading(Reading now) {
  {
    std::lock_guard lock(readingMutex);
    reading = now;
  }
  readingDone.notify_all();
}

// The thread's turn to read, unless a text has taken it meanwhile.
bool BeginReading() {
  std::lock_guard lock(readingMutex);
  if (reading != Reading::kQueued) return false;
  reading = Reading::kUnderWay;
  return true;
}
}  // namespace

FontSetup::FontSetup() {
  SetReading(Reading::kQueued);
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    // Without a thread Qt reads the configuration itself, as it always can.
    SetReading(Reading::kNone);
  }
}

void FontSetup::Finish() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void FontSetup::ApplicationMade() {
  {
    std::lock_guard lock(mutex_);
    applicationMade_ = true;
  }
  changed_.notify_all();
}

// A thread that has begun is waited for: what it has left is less than the whole. One that has
// not (on a machine whose every core is busy it may not run for milliseconds) is not: Qt reads
// the configuration as it would without it, and the thread leaves it.
void FontSetup::AwaitConfiguration() {
  std::unique_lock lock(readingMutex);
  if (reading == Reading::kQueued) {
    reading = Reading::kAbandoned;
    return;
  }
  readingDone.wait(lock, [] { return reading != Reading::kUnderWay; });
}

void FontSetup::Run() {
  if (!BeginReading()) return;
  FcInit();
  SetReading(Reading::kNone);
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return applicationMade_ || ending_; });
  if (ending_) return;
  lock.unlock();
  try {
    (void)QFontDatabase::families();
  } catch (...) {
    // The windows fill the database themselves when they first need it.
  }
}
