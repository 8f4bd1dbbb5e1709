#include "platform/runtime/TextFileReader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kBufferSize = 64 * 1024;

// A CR right before the LF belongs to the terminator; a lone CR elsewhere is part of the line.
std::string_view WithoutCarriageReturn(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

TextFileReader::TextFileReader(FileSystem& fileSystem, const std::string& path)
    : fileSystem_(fileSystem),
      handle_(fileSystem.OpenForReading(path)),
      buffer_(new char[kBufferSize]) {}

TextFileReader::~TextFileReader() {
  if (!open_) return;
  try {
    fileSystem_.Close(handle_);
  } catch (...) {
    // Already failing on another path; the handle is released either way.
  }
}

bool TextFileReader::Fill() {
  if (endOfFile_) return false;
  begin_ = 0;
  end_ = fileSystem_.Read(handle_, buffer_.get(), kBufferSize);
  consumed_ += end_;
  endOfFile_ = end_ == 0;
  return !endOfFile_;
}

bool TextFileReader::AtEnd() { return begin_ == end_ && !Fill(); }

std::string_view TextFileReader::ReadLine() {
  spill_.clear();
  while (begin_ < end_ || Fill()) {
    const char* start = buffer_.get() + begin_;
    const size_t available = end_ - begin_;
    const void* newline = std::memchr(start, '\n', available);
    if (newline == nullptr) {
      Spill(start, available);
      begin_ = end_;
      continue;
    }
    return LineEndingAt(static_cast<const char*>(newline) - start);
  }
  return spill_;  // the last line, without terminator
}

// The line ends length bytes into the buffer. Most lines lie wholly in the buffer and are
// handed out from there without a copy.
std::string_view TextFileReader::LineEndingAt(size_t length) {
  const char* start = buffer_.get() + begin_;
  begin_ += length + 1;
  if (spill_.empty()) return WithoutCarriageReturn(std::string_view(start, length));
  Spill(start, length);
  return WithoutCarriageReturn(spill_);
}

// A line longer than the buffer may be very long: room for the rest of the file is made at once,
// so that it is not copied again and again as it grows and is never held twice.
void TextFileReader::Spill(const char* start, size_t length) {
  const bool mustGrow = spill_.size() + length > spill_.capacity();
  if (mustGrow && spill_.size() >= kBufferSize) {
    spill_.reserve(spill_.size() + length + static_cast<size_t>(BytesNotYetRead()));
  }
  spill_.append(start, length);
}

uint64_t TextFileReader::BytesNotYetRead() {
  const uint64_t size = fileSystem_.SizeOf(handle_);
  return size > consumed_ ? size - consumed_ : 0;
}

void TextFileReader::Close() {
  open_ = false;
  fileSystem_.Close(handle_);
}
