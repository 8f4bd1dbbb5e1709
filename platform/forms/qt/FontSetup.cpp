#include "platform/forms/qt/FontSetup.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>
#include <QStringList>
#include <system_error>

namespace {
// Whether a set-up is still reading the configuration, for any thread that is to wait for it.
std::mutex readingMutex;
std::condition_variable readingDone;
bool reading = false;

void SetReading(bool now) {
  {
    std::lock_guard lock(readingMutex);
    reading = now;
  }
  if (!now) readingDone.notify_all();
}
}  // namespace

FontSetup::FontSetup() {
  SetReading(true);
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    // Without a thread Qt reads the configuration itself, as it always can.
    SetReading(false);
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

void FontSetup::AwaitConfiguration() {
  std::unique_lock lock(readingMutex);
  readingDone.wait(lock, [] { return !reading; });
}

void FontSetup::Run() {
  FcInit();
  SetReading(false);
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
