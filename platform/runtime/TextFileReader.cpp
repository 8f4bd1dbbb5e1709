#include "platform/runtime/TextFileReader.h"

#include <cstring>

namespace {
constexpr size_t kBufferSize = 64 * 1024;
}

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
  endOfFile_ = end_ == 0;
  return !endOfFile_;
}

bool TextFileReader::AtEnd() { return begin_ == end_ && !Fill(); }

void TextFileReader::ReadLine(std::string& line) {
  line.clear();
  while (begin_ < end_ || Fill()) {
    const char* start = buffer_.get() + begin_;
    const size_t available = end_ - begin_;
    const void* newline = std::memchr(start, '\n', available);
    if (newline == nullptr) {
      line.append(start, available);
      begin_ = end_;
      continue;
    }
    const size_t length = static_cast<const char*>(newline) - start;
    line.append(start, length);
    begin_ += length + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return;
  }
}

void TextFileReader::Close() {
  open_ = false;
  fileSystem_.Close(handle_);
}
