#pragma once

#include <sndfile.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/sound/StreamFormat.h"

// An open WAV file, decoded a chunk at a time so that memory stays the same whatever its length.
class SoundFile {
 public:
  // Opens and checks the file; raises SoundError saying what is wrong with it.
  explicit SoundFile(const std::string& path);

  // The decoded frames' format; the sample type is the one that keeps the source's precision.
  const StreamFormat& Format() const { return format_; }
  int64_t Frames() const { return frames_; }

  // Decodes up to count frames into buffer, which holds count * Format().BytesPerFrame() bytes.
  // Fewer frames come back only at the end of the data or when decoding fails.
  size_t Read(void* buffer, size_t count);

  // Raises SoundError when the frames read so far are not the whole of what the file declares:
  // decoding failed, the data ended early, or the file was cut short.
  void CheckReadWhole() const;

 private:
  struct Closer {
    void operator()(SNDFILE* file) const { sf_close(file); }
  };

  std::unique_ptr<SNDFILE, Closer> file_;
  StreamFormat format_;
  int64_t frames_ = 0;
  int64_t framesRead_ = 0;
  uint64_t missingDataBytes_ = 0;
};
