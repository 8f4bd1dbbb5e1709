// A WAV file as the fuzzer makes it, played through the streaming player as the program plays
// a message: the header walk, libsndfile's decoders and the chunked streaming. The device only
// checks what it is handed: a known format, chunks within their size in bytes, every byte of
// them readable, and no more sound than the file's bytes can decode to.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/StreamingSoundPlayer.h"

namespace {

// The densest codec, GSM 6.10, makes 640 bytes of 16-bit samples of 65 bytes of file.
constexpr size_t kMostDecodedBytesPerFileByte = 16;

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

class CheckingOutput : public AudioOutput {
 public:
  CheckingOutput(const StreamFormat& format, size_t& bytesPlayed)
      : format_(format), bytesPlayed_(bytesPlayed) {}

  void Write(const void* frames, size_t count) override {
    const size_t bytes = count * format_.BytesPerFrame();
    Require(count > 0 && bytes <= StreamingSoundPlayer::kChunkBytes);
    // Read back every byte, so that the sanitizer sees a chunk that is not all there.
    const auto* data = static_cast<const volatile uint8_t*>(frames);
    uint8_t sum = 0;
    for (size_t i = 0; i < bytes; ++i) sum = static_cast<uint8_t>(sum + data[i]);
    (void)sum;
    bytesPlayed_ += bytes;
  }
  void Drain() override {}
  // Nothing stops a fuzz run's playback.
  void Stop() override {}

 private:
  StreamFormat format_;
  size_t& bytesPlayed_;
};

class CheckingDevice : public AudioDevice {
 public:
  std::unique_ptr<AudioOutput> Open(const StreamFormat& format) override {
    Require(format.channels >= 1 && format.rate >= 1);
    return std::make_unique<CheckingOutput>(format, bytesPlayed);
  }
  size_t bytesPlayed = 0;
};

// The player opens files by name: each input is written to one file of the fuzzer's own, held
// in memory (a file on the disk would make the fuzzer a fraction as fast) and named through
// /proc, where it opens as a regular file.
class InputFile {
 public:
  InputFile() : fd_(::memfd_create("talmona-fuzz-wav", MFD_CLOEXEC)) {
    if (fd_ < 0) std::abort();
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  ~InputFile() { ::close(fd_); }

  const std::string& Hold(const uint8_t* data, size_t size) {
    if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, data, size, 0) != static_cast<ssize_t>(size)) {
      std::abort();
    }
    return path_;
  }

 private:
  int fd_;
  std::string path_;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Every refused file is reported on stderr; thousands a second would drown the fuzzer's own.
  std::cerr.rdbuf(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static InputFile file;
  const std::string& path = file.Hold(data, size);
  CheckingDevice device;
  StreamingSoundPlayer player(device);
  const bool played = player.PlaySync(path);
  Require(played == player.LastFailure().empty());
  Require(device.bytesPlayed <= kMostDecodedBytesPerFileByte * size);
  return 0;
}
