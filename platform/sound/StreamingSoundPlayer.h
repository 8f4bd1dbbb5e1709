#pragma once

#include <cstddef>
#include <string>

#include "platform/sound/AudioDevice.h"
#include "platform/sound/SoundPlayer.h"
#include "platform/sound/StreamFormat.h"

class SoundFile;

// Decodes a WAV file and streams it to an audio device in chunks of a fixed size in bytes, so
// memory stays the same for a one-hour message as for a short one, and for a file that declares
// a thousand channels as for a mono one. The device is opened only once the file has been
// checked, and drained before the call returns. A stop reaches the device from the thread that
// asks for it, so that a wait for room or for the drain ends at once.
class StreamingSoundPlayer : public SoundPlayer {
 public:
  // Bytes per chunk: 16384 frames of 16-bit stereo, few enough calls into the decoder and the
  // device that streaming costs no more CPU than reading the file whole would.
  static constexpr size_t kChunkBytes = 64 * 1024;

  // Whole frames that fit a chunk; at least one.
  static size_t ChunkFrames(const StreamFormat& format);

  explicit StreamingSoundPlayer(AudioDevice& device) : device_(device) {}

  // Never raises: every failure is a false result, with its reason in LastFailure.
  bool PlaySync(const std::string& path, std::stop_token stop = {}) override;
  std::string LastFailure() const override { return lastFailure_; }

 private:
  void Play(const std::string& path, const std::stop_token& stop);
  void Stream(SoundFile& file, AudioOutput& output, const std::stop_token& stop);
  bool Fail(const std::string& path, const std::string& reason);

  AudioDevice& device_;
  std::string lastFailure_;
};
