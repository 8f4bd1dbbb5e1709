/*
 * Stands in for a sound device and records what a player does with it. Open stores the requested
 * format and counts the call before any injected failure, so both are kept even when opening
 * fails. Each RecordingOutput counts itself in openOutputs while it exists and logs writes and
 * drains into the device's public fields. Once Stop has been called, every later Write or Drain
 * adds to callsAfterStop and is otherwise dropped.
 */
#include "tests/sound/RecordingAudioDevice.h"

#include "platform/sound/SoundError.h"

namespace {

class RecordingOutput : public AudioOutput {
 public:
  explicit RecordingOutput(RecordingAudioDevice& device) : device_(device) {
    ++device_.openOutputs;
  }
  ~RecordingOutput() override { --device_.openOutputs; }

  void Write(const void* frames, size_t count) override {
    if (device_.stops > 0) ++device_.callsAfterStop;
    // Writes are numbered by those already taken plus one, and the hook runs before the stop
    // check, so a stop it triggers drops this very write.
    if (static_cast<int>(device_.writes.size()) + 1 == device_.hookAtWrite && device_.atWrite) {
      device_.atWrite();
    }
    // A stopped stream takes nothing more, as a device whose buffer was dropped.
    if (device_.stops > 0) return;
    device_.writes.push_back(count);
    // The failing write is counted in writes, but its bytes are never appended.
    if (static_cast<int>(device_.writes.size()) == device_.failAtWrite) {
      throw SoundError("device unplugged");
    }
    if (device_.drains > 0) device_.writeAfterDrain = true;
    device_.bytes.append(static_cast<const char*>(frames), count * device_.format.BytesPerFrame());
  }

  void Drain() override {
    if (device_.stops > 0) ++device_.callsAfterStop;
    if (device_.atDrain) device_.atDrain();
    if (device_.stops > 0) return;
    ++device_.drains;
  }

  void Stop() override { ++device_.stops; }

 private:
  RecordingAudioDevice& device_;
};

}  // namespace

std::unique_ptr<AudioOutput> RecordingAudioDevice::Open(const StreamFormat& requested) {
  ++opens;
  format = requested;
  if (failOpen) throw SoundError("no such device");
  return std::make_unique<RecordingOutput>(*this);
}
