/*
 * Read serves the script in chunks of at most 256 frames under a mutex and throws once failAfter
 * frames are out. With holdAfterScript it waits past the script's end until Stop sets the flag and
 * wakes it.
 */
#include "tests/recorder/ScriptedSound.h"

#include <algorithm>

size_t ScriptedInput::Read(int16_t* frames, size_t count) {
  std::unique_lock lock(mutex_);
  if (stop_) return 0;
  if (sent_ >= script_.failAfter) throw SoundError("the scripted input failed");
  if (sent_ >= script_.samples.size() && script_.holdAfterScript) {
    stopped_.wait(lock, [this] { return stop_; });
    return 0;
  }
  size_t n = std::min({count, size_t{256}, script_.failAfter - sent_});
  if (script_.holdAfterScript) n = std::min(n, script_.samples.size() - sent_);
  for (size_t i = 0; i < n; ++i, ++sent_) {
    frames[i] = sent_ < script_.samples.size() ? script_.samples[sent_] : 0;
  }
  return n;
}

void ScriptedInput::Stop() {
  std::lock_guard lock(mutex_);
  stop_ = true;
  stopped_.notify_all();
}
